/*
 * Reads and edits the current user in the profile's "User" section. GetUser returns the name,
 * title and rating, with empty and zero defaults. The dialog fills its controls from GetUser and
 * from "NoAsk". OnOk writes all four values back before letting the dialog close with OK, and
 * Cancel writes nothing.
 */
#include "app/UserDlg.h"

#include "platform/Profile.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

const char *const USER_SECTION = "User";

} // namespace

CurrentUser CUserDlg::GetUser(const kes::IProfile &profile) {
    CurrentUser user;
    user.name = profile.GetString(USER_SECTION, "Name", "");
    user.title = profile.GetString(USER_SECTION, "Title", "");
    user.rating = profile.GetInt(USER_SECTION, "Rating", 0);
    return user;
}

CUserDlg::CUserDlg(wxWindow *parent, kes::IProfile &userProfile)
    : wxDialog(parent, wxID_ANY, "Current User"), profile(userProfile) {
    const CurrentUser user = GetUser(profile);
    noAsk = profile.GetInt(USER_SECTION, "NoAsk", 0) != 0;

    nameEdit = new wxTextCtrl(this, 1016, kes::ToWx(user.name), wxDefaultPosition, wxSize(220, -1));
    nameEdit->SetMaxLength(60);
    wxArrayString titles;
    // The combo box lists the titles for codes 0 to 7, but it still accepts typed text.
    for (int code = 0; code < 8; ++code) titles.Add(kes::ToWx(PlayerTitleText(code)));
    titleCombo = new wxComboBox(this, 1142, kes::ToWx(user.title), wxDefaultPosition, wxSize(120, -1), titles);
    // Only digits can be typed, and at most five of them.
    ratingEdit = new wxTextCtrl(this, 1143, wxString::Format("%d", user.rating), wxDefaultPosition, wxSize(80, -1),
                                0, wxTextValidator(wxFILTER_DIGITS));
    ratingEdit->SetMaxLength(5);
    noAskCheck = new wxCheckBox(this, 1050, "Don't ask next time");
    noAskCheck->SetValue(noAsk);

    auto *grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Name:"), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(nameEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Title:"), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(titleCombo, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Rating:"), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(ratingEdit, 0);

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(noAskCheck, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    nameEdit->SetFocus();
    Bind(wxEVT_BUTTON, &CUserDlg::OnOk, this, wxID_OK);
}

void CUserDlg::OnOk(wxCommandEvent &event) {
    long rating = 0;
    // An empty, unparsable or negative rating becomes 0; for example, "" is stored as 0.
    if (!ratingEdit->GetValue().ToLong(&rating) || rating < 0) rating = 0;
    noAsk = noAskCheck->GetValue();
    // The name and title are stored without leading or trailing whitespace.
    profile.WriteString(USER_SECTION, "Name", kes::FromWx(nameEdit->GetValue().Strip(wxString::both)));
    profile.WriteString(USER_SECTION, "Title", kes::FromWx(titleCombo->GetValue().Strip(wxString::both)));
    // The rating is capped at 99999 before it is narrowed to int.
    profile.WriteInt(USER_SECTION, "Rating", static_cast<int>(std::min(rating, 99999L)));
    profile.WriteInt(USER_SECTION, "NoAsk", noAsk ? 1 : 0);
    event.Skip(); // closes with OK
}

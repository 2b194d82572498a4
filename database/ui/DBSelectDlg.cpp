/*
 * A dialog that shows the current database path and an edit holding the path to use. Browse fills
 * that edit from a save-style file dialog. The OK handler checks the trimmed name and either shows
 * an error and keeps the dialog open, or passes the event on so the dialog closes.
 */
#include "database/ui/DBSelectDlg.h"

#include "database/DatabaseTools.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDBSelectDlg::CDBSelectDlg(wxWindow *parent, const std::string &currentPath)
    : wxDialog(parent, wxID_ANY, "Select database") {
    auto *current = new wxStaticText(this, 1173, "[" + kes::ToWx(currentPath) + "]");
    name = new wxTextCtrl(this, 1100, kes::ToWx(currentPath), wxDefaultPosition, wxSize(380, -1));
    auto *browse = new wxButton(this, 1088, "Browse");

    auto *controls = new wxBoxSizer(wxVERTICAL);
    controls->Add(new wxStaticText(this, wxID_ANY, "Current database:"), 0, wxBOTTOM, 4);
    controls->Add(current, 0, wxLEFT | wxBOTTOM, 8);
    controls->Add(new wxStaticText(this, wxID_ANY, "Select a database or enter a new name:"), 0, wxBOTTOM, 4);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(name, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    row->Add(browse, 0);
    controls->Add(row, 0, wxEXPAND | wxLEFT, 8);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(controls, 0, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    CentreOnParent();
    // The current path is focused and selected, so typing replaces it at once.
    name->SetFocus();
    name->SelectAll();
    browse->Bind(wxEVT_BUTTON, &CDBSelectDlg::OnBrowse, this);
    // Bound to wxID_OK so the check runs before wxDialog's own OK handling.
    Bind(wxEVT_BUTTON, &CDBSelectDlg::OnOk, this, wxID_OK);
}

std::string CDBSelectDlg::GetChosenPath() const {
    return kes::FromWx(name->GetValue().Strip(wxString::both));
}

void CDBSelectDlg::OnBrowse(wxCommandEvent &) {
    // A new name may be typed as well as an existing database chosen: a save-style dialog that does not ask
    // about replacing (nothing is replaced).
    const wxFileName current(name->GetValue());
    wxFileDialog dialog(this, "Select a database or enter a new name", current.GetPath(), current.GetFullName(),
                        "Game database (*.gdb)|*.gdb|Text database (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    wxFileName chosen(dialog.GetPath());
    // Only under the first filter does a bare name gain an extension: "games" becomes "games.gdb",
    // while under "All Files" it stays "games".
    if (!chosen.HasExt() && dialog.GetFilterIndex() == 0) chosen.SetExt("gdb");
    name->SetValue(chosen.GetFullPath());
}

void CDBSelectDlg::OnOk(wxCommandEvent &event) {
    const std::string chosen = GetChosenPath();
    // An empty name keeps the current database; a file that is no game database is never taken.
    if (!chosen.empty() && !IsUsableDatabaseName(chosen)) {
        KesMessageBox("The file\n" + kes::ToWx(chosen) + "\nis not a game database.", "Select database",
                      wxOK | wxICON_ERROR, this);
        return;
    }
    // Skip hands the event to the dialog's default OK handling, which ends it with wxID_OK; the
    // error path returns without it, so the dialog stays open.
    event.Skip();
}

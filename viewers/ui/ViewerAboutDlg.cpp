/*
 * Lays out an About dialog from the given texts. An optional icon sits left of a column holding
 * the bold version, the description, a fixed maker line, the mail and home link labels, a bold
 * note heading and a boxed tagline. An OK button goes below, and the dialog is sized to its sizers
 * and centred on its parent.
 */
#include "viewers/ui/ViewerAboutDlg.h"

#include "controls/LinkLabel.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {
// Placeholders: the makers publish no address.
const char *const MAKERS_MAIL = "mailto:viewers@example.org";
const char *const MAKERS_HOME = "https://example.org/kes";
} // namespace

CViewerAboutDlg::CViewerAboutDlg(wxWindow *parent, const ViewerAboutTexts &texts)
    : wxDialog(parent, 100, texts.title) {
    boldFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    boldFont.SetWeight(wxFONTWEIGHT_BOLD);

    auto *top = new wxBoxSizer(wxHORIZONTAL);
    // An icon that is not valid is left out, and the column then starts at the left edge.
    if (texts.icon.IsOk()) top->Add(new wxStaticBitmap(this, wxID_ANY, texts.icon), 0, wxALL, 10);
    auto *column = new wxBoxSizer(wxVERTICAL);
    auto *version = new wxStaticText(this, ID_VERSION, texts.version);
    version->SetFont(boldFont);
    column->Add(version, 0, wxBOTTOM, 4);
    column->Add(new wxStaticText(this, wxID_ANY, texts.description), 0, wxBOTTOM, 2);
    column->Add(new wxStaticText(this, wxID_ANY, "Made by the Kes developers."), 0, wxBOTTOM, 6);

    // Two columns with a row gap of 4 and a column gap of 6: each label sits beside its link.
    auto *links = new wxFlexGridSizer(2, 4, 6);
    links->Add(new wxStaticText(this, wxID_ANY, "Email:"));
    auto *mail = new CLinkLabel(this, ID_MAIL, "viewers@example.org", MAKERS_MAIL);
    mail->SetLinkCursor(wxCursor(wxCURSOR_HAND));
    links->Add(mail);
    links->Add(new wxStaticText(this, wxID_ANY, "Home:"));
    auto *home = new CLinkLabel(this, ID_HOME, "example.org/kes", MAKERS_HOME);
    home->SetLinkCursor(wxCursor(wxCURSOR_HAND));
    links->Add(home);
    column->Add(links, 0, wxBOTTOM, 6);

    auto *note = new wxStaticText(this, ID_NOTE, "Note:");
    note->SetFont(boldFont);
    column->Add(note, 0, wxBOTTOM, 2);
    auto *frame = new wxStaticBoxSizer(wxVERTICAL, this, texts.component);
    // The tagline is a child of the static box itself, as wxStaticBoxSizer expects for its
    // contents.
    auto *tagline = new wxStaticText(frame->GetStaticBox(), ID_TAGLINE, "Kes - play Xiangqi against Kesto");
    tagline->SetFont(boldFont);
    frame->Add(tagline, 0, wxALL, 6);
    column->Add(frame, 0, wxEXPAND);
    top->Add(column, 1, wxALL, 10);

    auto *all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND);
    all->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 10);
    // The dialog takes its sizers' minimum size and has no fixed size.
    SetSizerAndFit(all);
    CentreOnParent();
}

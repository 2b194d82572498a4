#include "database/ui/DBNoteDlg.h"

#include "database/GameList.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

CDBNoteDlg::CDBNoteDlg(wxWindow *parent, const std::string &note)
    : wxDialog(parent, wxID_ANY, "Database note", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    editor = new wxRichTextCtrl(this, 1149, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(460, 320)),
                                wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL);
    // A damaged note shows what could be read of it.
    editor->SetValue(kes::ToWx(note));
    editor->SetInsertionPoint(0);
    editor->ShowPosition(0);

    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

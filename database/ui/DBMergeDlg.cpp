/*
 * Merges another game database file into the current database. The constructor lays out the file
 * field, its Browse button and a "Discard duplicate" box that starts checked, then finds the Merge
 * button that FinishLayout made with id 1184. OnAction stops running work, or else checks the
 * other file with ValidateMerge and starts MergeDatabase through StartWork.
 */
#include "database/ui/DBMergeDlg.h"

#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDBMergeDlg::CDBMergeDlg(wxWindow *parent, CGameDatabase &current)
    : CDBToolDlg(parent, "Merge another into current database", current) {
    auto *controls = new wxBoxSizer(wxVERTICAL);
    AddCurrentDatabase(controls);
    controls->Add(BoldCaption("Database to merge", 1181), 0, wxBOTTOM, 4);
    fileName = new wxTextCtrl(this, 1100, "", wxDefaultPosition, wxSize(360, -1));
    browseButton = new wxButton(this, 1185, "Browse");
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(fileName, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    row->Add(browseButton, 0);
    controls->Add(row, 0, wxEXPAND | wxBOTTOM | wxLEFT, 8);
    discard = new wxCheckBox(this, 1050, "Discard duplicate");
    discard->SetValue(true);
    controls->Add(discard, 0, wxLEFT, 8);
    FinishLayout(controls, 1184, "Merge");
    mergeButton = FindWindow(1184);
    browseButton->Bind(wxEVT_BUTTON, &CDBMergeDlg::OnBrowse, this);
}

void CDBMergeDlg::EnableInputs(bool enable) {
    mergeButton->Enable(enable);
    fileName->Enable(enable);
    discard->Enable(enable);
    browseButton->Enable(enable);
}

void CDBMergeDlg::OnBrowse(wxCommandEvent &) {
    // An open dialog for existing files only, starting at the typed name and filtering .gdb files.
    wxFileDialog dialog(this, "Merge database to current one", wxEmptyString, fileName->GetValue(),
                        "Game database (*.gdb)|*.gdb|All Files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (kes::ShowModalOnScreen(dialog) == wxID_OK) fileName->SetValue(dialog.GetPath());
}

void CDBMergeDlg::OnAction(wxCommandEvent &) {
    if (IsRunning()) {
        StopWork();
        return;
    }
    const std::string other = kes::FromWx(fileName->GetValue());
    // Any message from ValidateMerge is shown, and nothing starts.
    const std::string errors = ValidateMerge(database, other);
    if (!errors.empty()) {
        SetStatus(kes::ToWx(errors));
        return;
    }
    // The check box is read here, on the dialog's side, and its value is copied into the lambda
    // along with the file name.
    const bool discardDuplicates = discard->GetValue();
    StartWork([other, discardDuplicates](
                  CGameDatabase &database, const StatusCallback &status,
                  const std::atomic<int> &stop) { MergeDatabase(database, other, discardDuplicates, stop, status); },
              true);
}

/*
 * Imports the game files of a chosen folder into the current database. The constructor lays out a
 * folder field with a Browse button and two check boxes, passes the layout to FinishLayout with
 * the Convert button's id 1183, then looks that button up so EnableInputs can switch it along with
 * the other inputs. ShowDatabase only writes a status line, for a damaged database or one with no
 * games. OnAction works as a toggle: while work runs it stops it; otherwise it checks the folder
 * and hands StartWork a lambda that imports the folder and reports the totals.
 */
#include "database/ui/DBConvertInDlg.h"

#include "controls/FolderBrowser.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "engine/ReportLog.h"
#include "game/Game.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ctime>

CDBConvertInDlg::CDBConvertInDlg(wxWindow *parent, CGameDatabase &current, bool logOn, bool logAppend)
    : CDBToolDlg(parent, "Convert to current database from", current), logOn(logOn), logAppend(logAppend) {
    auto *controls = new wxBoxSizer(wxVERTICAL);
    AddCurrentDatabase(controls);
    controls->Add(BoldCaption("Convert from all files (.ccf, .wxf, .hlv, .txt)", 1181), 0, wxBOTTOM, 4);
    folder = new wxTextCtrl(this, 1035, wxGetCwd(), wxDefaultPosition, wxSize(360, -1));
    browseButton = new wxButton(this, 1089, "Browse");
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(folder, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    row->Add(browseButton, 0);
    controls->Add(row, 0, wxEXPAND | wxBOTTOM | wxLEFT, 8);
    subfolders = new wxCheckBox(this, 1050, "Include sub folder");
    controls->Add(subfolders, 0, wxLEFT | wxBOTTOM, 8);
    discard = new wxCheckBox(this, 1052, "Discard all duplicates (do not select if games have not any moves)");
    discard->SetValue(true);
    controls->Add(discard, 0, wxLEFT | wxBOTTOM, 8);
    controls->Add(new wxStaticText(this, wxID_ANY, "(All players' names should not be empty)"), 0, wxLEFT, 8);
    FinishLayout(controls, 1183, "Convert");
    // The button exists only once FinishLayout has made it, and EnableInputs dereferences this
    // pointer, so it must be found before any call to EnableInputs.
    convertButton = FindWindow(1183);
    if (!IsReadingDatabase()) ShowDatabase();
    browseButton->Bind(wxEVT_BUTTON, &CDBConvertInDlg::OnBrowse, this);
}

void CDBConvertInDlg::ShowDatabase() {
    // A database that cannot be opened is new only when none of its files exists; else it is damaged.
    const std::string damage = database.DamageReason();
    // A database that fails to open counts as 0 games, the same as an empty one.
    const int count = database.Open() ? database.GetGameCount() : 0;
    // The damage reason is tested first, so a damaged database never gets the "will be created"
    // text. When neither case holds, the status is left as it was.
    if (!damage.empty())
        SetStatus("ERROR: The current database is damaged, so nothing can be added to it: " + kes::ToWx(damage));
    else if (count == 0)
        SetStatus("Current database is not existing and will be created. You could add content of Note for database "
                  "from a file in Rich Text Format. That file should name \"dbnote.rtf\" and located in the above "
                  "folder.");
}

void CDBConvertInDlg::EnableInputs(bool enable) {
    convertButton->Enable(enable);
    folder->Enable(enable);
    browseButton->Enable(enable);
    subfolders->Enable(enable);
    discard->Enable(enable);
}

void CDBConvertInDlg::OnBrowse(wxCommandEvent &) {
    CFolderBrowser browser("Select a folder", folder->GetValue(), this);
    if (browser.DoModal() == 1) folder->SetValue(browser.GetPath());
}

void CDBConvertInDlg::OnAction(wxCommandEvent &) {
    if (IsRunning()) {
        StopWork();
        return;
    }
    const wxString chosen = folder->GetValue();
    // A bad folder name ends the action with a status message before any option is read.
    if (CFolderBrowser::Check(chosen, this) != kes::PATH_OK) {
        SetStatus("ERROR: Folder name is invalid!\n");
        return;
    }
    ImportOptions options;
    options.includeSubfolders = subfolders->GetValue();
    options.discardDuplicates = discard->GetValue();
    options.log = &CReportLog::Instance();
    options.logOn = logOn;
    options.logAppend = logAppend;
    // The lambda holds its own copies of the folder (as a std::string) and of the options. It is
    // mutable because the status callback is stored into its copy of the options.
    StartWork(
        [from = kes::FromWx(chosen), options](CGameDatabase &database, const StatusCallback &status,
                                              const std::atomic<int> &stop) mutable {
            options.status = status;
            // ConvertFolder's run, with the dialog's stop flag left as the dialog raised it.
            ImportCounters counters;
            counters.startTime = std::time(nullptr);
            ImportFolder(database, from, options, counters, stop);
            status(ImportTotalsText(counters));
        },
        true);
}

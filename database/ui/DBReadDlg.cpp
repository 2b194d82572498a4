/*
 * Reads the program's database object on a kes::Job behind a small modal dialog that cannot be
 * closed until the read ends. Follow decides whether the dialog is needed at all, and ShowModal
 * starts the read before entering the modal loop.
 */
#include "database/ui/DBReadDlg.h"

#include "database/GameDatabase.h"
#include "database/ui/DBSheet.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

int CDBReadDlg::Follow(wxWindow *parent, CGameDatabase &database) {
    if (!CDBSheet::IsDatabaseRead(database)) {
        // A database with small indexes is read without the dialog, and only when its files
        // changed on disk. A database already read is only opened.
        if (!CDBSheet::HasSmallIndexes(database)) {
            CDBReadDlg dialog(parent, database);
            kes::ShowModalOnScreen(dialog);
        } else if (database.ChangedOnDisk()) {
            database.Reload();
        }
    }
    return database.Open();
}

CDBReadDlg::CDBReadDlg(wxWindow *parent, CGameDatabase &read)
    : wxDialog(parent, wxID_ANY, "Reading the database"), database(read) {
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Reading the database..."), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxStaticText(this, wxID_ANY, kes::ToWx(database.GetPath())), 0, wxALL, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();
    // The read cannot stop halfway: the dialog stays until it has ended.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        if (job.IsRunning() && event.CanVeto()) {
            event.Veto();
            return;
        }
        job.Stop();
        event.Skip();
    });
}

int CDBReadDlg::ShowModal() {
    // The completion callback ends the dialog through EndWhenShown rather than calling EndModal at
    // once.
    job.Start([read = &database](const kes::JobContext &) { CDBSheet::ReadAtOnce(*read); }, [this] { EndWhenShown(); });
    return wxDialog::ShowModal();
}

// Re-queues itself with CallAfter until the modal loop runs, so EndModal is only ever called on a
// modal dialog.
void CDBReadDlg::EndWhenShown() {
    // A quick read may end while the dialog is being shown, before its modal loop runs.
    if (IsModal())
        EndModal(wxID_OK);
    else
        CallAfter([this] { EndWhenShown(); });
}

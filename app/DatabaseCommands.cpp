// The document's database commands: Select/New, Close, Convert from, Convert to, Merge and Purge.
#include "app/KesDoc.h"

#include "app/KesApp.h"
#include "database/DatabaseTools.h"
#include "database/ui/DBConvertInDlg.h"
#include "database/ui/DBConvertOutDlg.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBPurgeDlg.h"
#include "database/ui/DBSelectDlg.h"
#include "game/GameText.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/frame.h>

bool CKesDoc::CanUseDatabaseTools() {
    return !IsDatabaseWindowOpen() && !DatabasePath().empty();
}

void CKesDoc::SetDatabasePath(const std::string &path) {
    database.SetPath(path);
}

void CKesDoc::DatabaseSelect() {
    CDBSelectDlg dialog(frame, DatabasePath());
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    const std::string chosen = dialog.GetChosenPath();
    if (!chosen.empty()) SetDatabasePath(chosen);
}

void CKesDoc::DatabaseClose() {
    SetDatabasePath("");
}

void CKesDoc::DatabaseConvertFrom() {
    CDBConvertInDlg dialog(frame, DatabasePath(), settings.m_nLog != 0, settings.m_nLogA != 0);
    kes::ShowModalOnScreen(dialog);
    // The tool wrote through its own database object: the document's one reads the files again when used.
    SetDatabasePath(DatabasePath());
}

void CKesDoc::DatabaseConvertTo() {
    CDBConvertOutDlg dialog(frame, DatabasePath(), GetSetupSymbolSystem(settings.Notation()));
    kes::ShowModalOnScreen(dialog);
}

void CKesDoc::DatabaseMerge() {
    CDBMergeDlg dialog(frame, DatabasePath());
    kes::ShowModalOnScreen(dialog);
    SetDatabasePath(DatabasePath());
}

void CKesDoc::DatabasePurge() {
    const std::string path = DatabasePath();
    const int marked = database.CountMarkedGames();
    PurgeOutcome outcome;
    if (marked >= 1 &&
        KesMessageBox(kes::ToWx(PurgeQuestion(marked, path)), "Kesto", wxYES_NO | wxICON_QUESTION, frame) != wxYES)
        return;
    // With nothing marked, the purge frees the records that no entry names (left by a program killed while it
    // added games). It runs on a worker with its progress and Cancel; the window answers meanwhile.
    if (marked >= 0) {
        CDBPurgeDlg dialog(frame, path, marked);
        ShowDialogModal(dialog);
        outcome = dialog.Outcome();
        // The purge wrote through its own database object: the document's one reads the files again when used.
        SetDatabasePath(path);
    }
    const PurgeReport report = PurgeReportText(marked, outcome, path);
    KesMessageBox(kes::ToWx(report.text), "Kesto", wxOK | (report.error ? wxICON_ERROR : wxICON_INFORMATION), frame);
}

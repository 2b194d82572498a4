// The document's database commands: Select/New, Close, Convert from, Convert to, Merge and Purge.
#include "app/KesDoc.h"

#include "app/KesApp.h"
#include "database/DatabaseTools.h"
#include "database/ui/DBConvertInDlg.h"
#include "database/ui/DBConvertOutDlg.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBPurgeDlg.h"
#include "database/ui/DBReadDlg.h"
#include "database/ui/DBSelectDlg.h"
#include "game/GameText.h"
#include "platform/SystemCalls.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/frame.h>

#include <filesystem>
#include <string>
#include <system_error>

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
    if (chosen.empty()) return;
    // A name that no database has yet is a new database: it is made now (in the default database's case with its
    // folder). Any other is opened, so that a database that cannot be used says so now. Both are tried on an
    // object of their own: one that fails leaves the current database as it was, with its "Name".
    bool isNew = true;
    for (const std::string &file : {chosen, CGameDatabase::IndexPath(chosen, 1), CGameDatabase::IndexPath(chosen, 2),
                                    CGameDatabase::IndexPath(chosen, 3)}) {
        std::error_code error;
        isNew = isNew && !std::filesystem::exists(std::filesystem::symlink_status(kes::PathFromUtf8(file), error));
    }
    CGameDatabase tried;
    tried.SetPath(chosen);
    if (!(isNew ? tried.Create() : tried.Open())) {
        KesMessageBox((isNew ? "Could not make the database " : "Could not open the database ") + kes::ToWx(chosen) +
                          ".\n" + kes::ToWx(tried.GetLastError()),
                      "Kesto", wxOK | wxICON_ERROR, frame);
        return;
    }
    SetDatabasePath(chosen);
    // What was read is taken over, not read again.
    if (!database.TakeIndexesFrom(tried)) database.Open();
    if (const std::string foreign = database.ForeignIndexReason(); !foreign.empty())
        KesMessageBox(kes::ToWx(foreign), "Kesto", wxOK | wxICON_WARNING, frame);
}

void CKesDoc::DatabaseClose() {
    SetDatabasePath("");
}

void CKesDoc::DatabaseConvertFrom() {
    CDBConvertInDlg dialog(frame, database, settings.m_nLog != 0, settings.m_nLogA != 0);
    kes::ShowModalOnScreen(dialog);
}

void CKesDoc::DatabaseConvertTo() {
    CDBConvertOutDlg dialog(frame, database, GetSetupSymbolSystem(settings.Notation()));
    kes::ShowModalOnScreen(dialog);
}

void CKesDoc::DatabaseMerge() {
    CDBMergeDlg dialog(frame, database);
    kes::ShowModalOnScreen(dialog);
}

void CKesDoc::DatabasePurge() {
    const std::string path = DatabasePath();
    // The marks as they are now: another program may have changed them since the object read the database (a large
    // one is read on a worker while a dialog says so).
    CDBReadDlg::Follow(frame, database);
    const int marked = database.CountMarkedGames();
    PurgeOutcome outcome;
    if (marked >= 1 &&
        KesMessageBox(kes::ToWx(PurgeQuestion(marked, path)), "Kesto", wxYES_NO | wxICON_QUESTION, frame) != wxYES)
        return;
    // With nothing marked, the purge frees the records that no entry names (left by a program killed while it
    // added games). It runs on a worker with its progress and Cancel; the window answers meanwhile.
    if (marked >= 0) {
        CDBPurgeDlg dialog(frame, database, marked);
        ShowDialogModal(dialog);
        outcome = dialog.Outcome();
    }
    const PurgeReport report = PurgeReportText(marked, outcome, path);
    // A purge that could not change the database says why.
    const bool failed = report.error || !outcome.error.empty();
    KesMessageBox(kes::ToWx(report.text + (outcome.error.empty() ? "" : "\n" + outcome.error)), "Kesto",
                  wxOK | (failed ? wxICON_ERROR : wxICON_INFORMATION), frame);
}

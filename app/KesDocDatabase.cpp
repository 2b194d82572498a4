// The document's database-window commands: Browse, Save current game, and the window's closing notice.
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "database/GameDatabase.h"
#include "database/NameMatch.h"
#include "database/PlayedGame.h"
#include "database/ui/DBSheet.h"
#include "game/GameFile.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/frame.h>

#include <algorithm>
#include <array>
#include <memory>

CGameDatabase &CKesDoc::Database() {
    return database;
}

bool CKesDoc::CanBrowseDatabase() {
    return !Database().GetPath().empty();
}

bool CKesDoc::CanSaveGameToDatabase() {
    return flow.handOffIndex >= 0 || (!databaseFrame && !Database().GetPath().empty());
}

void CKesDoc::BrowseDatabase() {
    if (database.GetPath().empty()) return;
    if (!databaseFrame) {
        // A new window lists the database as it is now, also when another program changed it since it was read.
        // A large one still to be read is read by the window's worker while the window shows.
        if (CDBSheet::ReadsAtOnce(database)) {
            if (!CDBSheet::ReadAtOnce(database)) {
                DatabaseUnreadable(database.GetLastError());
                return;
            }
            // Index files that may not be the data file's own are listed as they are, but nothing is changed.
            if (const std::string foreign = database.ForeignIndexReason(); !foreign.empty()) ShowWarning(foreign);
        }
        databaseFrame = new CPropertyFrame(frame, *this);
        kes::CentreWithinWorkArea(*databaseFrame);
    }
    if (!databaseFrame->IsShown()) databaseFrame->Show();
    if (databaseFrame->IsIconized()) databaseFrame->Iconize(false);
    databaseFrame->Raise();
}

void CKesDoc::SaveGameToDatabase() {
    // A database that Browse refuses as damaged (a data file missing beside index files that list games, an
    // index cut) gets nothing: a new data file would hand the listed games' record ids to new games.
    if (const std::string damage = database.DamageReason(); !damage.empty()) {
        KesMessageBox("Could not add current game into database!\n" + kes::ToWx(damage), "Kesto", wxOK | wxICON_ERROR,
                      frame);
        return;
    }
    const bool replacing = flow.handOffIndex >= 0 && !flow.handOffPath.empty() &&
                           EqualsIgnoringAsciiCase(flow.handOffPath, database.GetPath());
    // The database decides under its lock which entry holds the handed-over game now (a purge by another program
    // moves it, or frees its record for another game, which is then not replaced) and reports the entry it wrote.
    CGameDatabase::Replacement replacement;
    if (replacing) replacement = {flow.handOffIndex, flow.handOffRecordId, handOffKey};
    // The same duplicate test as the import: a game saved twice is stored once.
    std::string why;
    if (!AddPlayedGame(database, Game(), 1, replacement, &why)) {
        const bool duplicate = database.LastAddWasDuplicate();
        KesMessageBox("Could not add current game into database!" + (why.empty() ? wxString() : "\n" + kes::ToWx(why)),
                      "Kesto", wxOK | (duplicate ? wxICON_INFORMATION : wxICON_ERROR), frame);
        return;
    }
    const CGameDatabase::StoredEntry stored = database.LastStored();
    // The handed-over game is now the entry written, also when it had to be appended.
    if (replacing) {
        flow.handOffIndex = stored.index;
        flow.handOffRecordId = stored.recordId;
        handOffKey = stored.key;
    }
    database.Announce(DatabaseChange::Games);
    KesMessageBox(stored.replaced ? "The current game is re-stored succesfully to database!"
                                  : "The current game is added succesfully to database!",
                  "Kesto", wxOK | wxICON_INFORMATION, frame);
}

void CKesDoc::ShowWarning(const std::string &text) {
    KesMessageBox(kes::ToWx(text), "Kesto", wxOK | wxICON_WARNING, frame);
}

bool CKesDoc::DatabaseUnreadable(const std::string &why) {
    KesMessageBox("Could not open the database " + kes::ToWx(database.GetPath()) + ".\n" + kes::ToWx(why), "Kesto",
                  wxOK | wxICON_ERROR, frame);
    return false;
}

void CKesDoc::OnDatabaseChange(DatabaseChange change) {
    if (change == DatabaseChange::Path) settings.m_strName = database.GetPath();
}

void CKesDoc::OnDatabaseWindowClosed() {
    databaseFrame = nullptr;
}

void CKesDoc::OpenGame(int gameIndex) {
    if (gameIndex < 0 || gameIndex >= database.GetGameCount()) return;
    const GameIndexEntry entry = database.games.entries[std::size_t(gameIndex)];
    if (entry.IsNote()) return;
    auto file = std::make_unique<CGameFile>();
    // A record that cannot be read is not handed over as an empty game.
    if (!database.ReadGameRecord(entry.recordId, *file)) {
        ShowError("Could not read game " + std::to_string(gameIndex + 1) + " of the database.\n" +
                  database.GetLastError());
        return;
    }
    if (file->errorCount > 0)
        ShowError("The record of game " + std::to_string(gameIndex + 1) +
                  " is damaged: only the moves before the damage are opened.");
    // The game on the board keeps its place in the database when the user keeps it (Cancel at the save prompt).
    const int keptIndex = flow.handOffIndex;
    const std::string keptPath = flow.handOffPath;
    const int32_t keptRecordId = flow.handOffRecordId;
    const std::array<uint32_t, 8> keptKey = handOffKey;
    flow.SetHandOffGame(std::move(file), gameIndex, database.GetPath(), entry.recordId);
    handOffKey = entry.DuplicateKey();
    if (!frame) return;
    wxCommandEvent command(wxEVT_MENU, ID_FILE_NEW);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    if (!newDocumentMade) {
        flow.DropHandOffGame();
        flow.handOffIndex = keptIndex;
        flow.handOffPath = keptPath;
        flow.handOffRecordId = keptRecordId;
        handOffKey = keptKey;
        return;
    }
    // The opened game comes to the front: the database window would hide most of the board on a small screen.
    // It stays behind, and Browse brings it forward again.
    frame->Raise();
}

void CKesDoc::ShowError(const std::string &text) {
    KesMessageBox(kes::ToWx(text), "Kesto", wxOK | wxICON_ERROR, databaseFrame ? (wxWindow *)databaseFrame : frame);
}

void CKesDoc::ShowHelp() {
    if (!frame) return;
    // Help on the database window, whose button asks for it.
    wxCommandEvent command(wxEVT_MENU, wxID_HELP);
    command.SetEventObject(databaseFrame ? static_cast<wxObject *>(databaseFrame) : frame);
    frame->ProcessWindowEvent(command);
}

void CKesDoc::DatabaseWindowClosed() {
    if (!frame) {
        OnDatabaseWindowClosed();
        return;
    }
    wxCommandEvent command(wxEVT_MENU, ID_DB_BROWSER_CLOSED);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
}

BoardGame CKesDoc::CurrentBoardGame() {
    // Every ply of the history, the taken-back ones too; a result marker is no move.
    const CGame &game = Game();
    BoardGame board;
    board.standardStart = game.standardStart != 0;
    for (int i = 0; i < game.lastEntry; ++i) {
        const MoveCode move = game.history[std::size_t(i)].move & MOVE_MASK;
        if (MoveFrom(move) >= BOARD_SIZE || MoveTo(move) >= BOARD_SIZE) break;
        board.plies.push_back(static_cast<uint16_t>(MoveFrom(move) << 8 | MoveTo(move)));
    }
    return board;
}

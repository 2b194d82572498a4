#include "database/PreviewPosition.h"

#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "game/GameFile.h"

#include <algorithm>
#include <memory>

CPreviewPosition::CPreviewPosition() {
    sideToMove = SIDE_RED;
    otherSide = SIDE_BLACK;
}

// A failed load shows no game rather than the position of the game shown before.
void CPreviewPosition::ClearBoard() {
    board.fill(EMPTY);
    for (auto &list : pieceLists)
        list.fill(OFF_BOARD);
    ClearPieceCounts();
    ComputeKeys();
    currentEntry = 0;
    lastEntry = 0;
    standardStart = 0;
}

int CPreviewPosition::Fail(const std::string &why) {
    loadError = why.empty() ? "The game cannot be read." : why;
    ClearBoard();
    return 0;
}

int CPreviewPosition::LoadGame(CGameDatabase &database, int index) {
    return LoadGame(database, index, *std::make_unique<CGameFile>());
}

int CPreviewPosition::LoadGame(CGameDatabase &database, int index, CGameFile &file) {
    const int read = database.ReadGame(index, file);
    return LoadRead(index, read, database.GetLastError(), file);
}

int CPreviewPosition::LoadGame(CDatabaseReader &reader, int index, CGameFile &file) {
    const int read = reader.ReadGame(index, file);
    return LoadRead(index, read, reader.GetLastError(), file);
}

int CPreviewPosition::LoadRead(int index, int read, const std::string &error, const CGameFile &file) {
    gameIndex = index;
    loadError.clear();
    if (!read) return Fail(error);
    const int loaded = LoadGameFile(file);
    if (loaded && file.errorCount > 0)
        loadError = "The game's record is damaged: only the moves before the damage are shown.";
    return loaded;
}

int CPreviewPosition::LoadRecord(std::span<const uint8_t> record) {
    loadError.clear();
    auto file = std::make_unique<CGameFile>();
    std::string error;
    if (!DecodeGameRecord(record, *file, error)) return Fail(error);
    const int loaded = LoadGameFile(*file);
    // A record read only in part: the moves before the damage, and why the rest is missing.
    if (loaded && file->errorCount > 0) loadError = error.empty() ? "The game's record is damaged." : error;
    return loaded;
}

int CPreviewPosition::LoadGameFile(const CGameFile &file) {
    loadError.clear();
    SetInitialPosition();
    if (!IsInitialBoard(file.board) && !SetupFromBoard(file.board))
        return Fail("The game's start position is not a valid position.");
    sideToMove = file.startSide == SIDE_BLACK ? SIDE_BLACK : SIDE_RED;
    otherSide = OtherSide(sideToMove);
    const int count = std::clamp(file.moveCount, 0, HISTORY_SIZE);
    for (int i = 0; i < count; ++i) {
        // The reader lets only moves that fit the board through; a move that still does not start on a piece
        // ends the game here.
        if (!MakeMove(file.moves[i] & MOVE_MASK)) break;
    }
    lastEntry = currentEntry;
    return 1;
}

bool CPreviewPosition::TakeBackPly() {
    return TakeBackMove();
}

bool CPreviewPosition::ReplayNextPly() {
    if (AtEnd()) return false;
    const int before = currentEntry;
    RedoMove();
    return currentEntry != before;
}

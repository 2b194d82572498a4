#include "viewers/ViewerGame.h"

#include "database/GameDatabase.h"
#include "game/GameFile.h"

int CViewerGame::LoadGame(CGameDatabase &database, int n) {
    header_.Reset();
    NewGameCounted();
    // The record reader checks every length, square and count of the record before anything is played here.
    CGameFile file;
    if (!database.ReadGame(n, file)) return 0;
    header_ = file.header;
    for (int square = 0; square < BOARD_SIZE; ++square)
        cells_[square] = file.board[square] & 0x1F;
    // The record knows which side began (a set-up start may have black to move); starting from red there
    // would leave the wrong side to move after the game's last move.
    SetSideToMove(file.startSide == SIDE_BLACK ? SIDE_BLACK : SIDE_RED);
    ResetHistory();
    for (int i = 0; i < file.moveCount && !IsHistoryFull(); ++i) {
        const int before = current_;
        MakeMoveWithText(file.moves[i] & MOVE_MASK);
        if (current_ == before) break;
        SwapSide();
    }
    RebuildPieceLists();
    RecountPieces();
    return 1;
}

/*
 * Loads and steps a database game in a viewer game for the preview. It also turns a viewer game's
 * history into packed from/to plies.
 */
#include "viewers/ViewerReplayPosition.h"

#include "database/GameDatabase.h"

int CViewerReplayPosition::LoadGame(CGameDatabase &database, int index) {
    gameIndex = index;
    loadError.clear();
    if (game.LoadGame(database, index)) return 1;
    // The database's last error, if any, follows the fixed sentence, and the board is emptied and
    // its history reset.
    loadError = "The game could not be read.";
    if (!database.GetLastError().empty()) loadError += " " + database.GetLastError();
    // No game on the board.
    for (int square = 0; square < BOARD_SIZE; ++square) game.SetCell(square, EMPTY);
    game.ResetHistory();
    return 0;
}

bool CViewerReplayPosition::TakeBackPly() {
    if (AtStart()) return false;
    game.GoToPly(game.CurrentPly() - 1);
    return true;
}

bool CViewerReplayPosition::ReplayNextPly() {
    if (AtEnd()) return false;
    const int before = game.CurrentPly();
    game.GoToPly(before + 1);
    // The result reports whether the ply really advanced, since GoToPly may leave it where it was.
    return game.CurrentPly() != before;
}

BoardGame ViewerBoardGame(const CViewerGame &game) {
    BoardGame board;
    board.standardStart = game.StartsFromInitialPosition();
    for (int i = 0; i < game.EndPly(); ++i) {
        const MoveCode move = game.History(i).move & MOVE_MASK;
        // The first move with an off-board square ends the list. Each kept ply packs from and to,
        // so from 12 to 21 gives 12 << 8 | 21 = 3093.
        if (MoveFrom(move) >= BOARD_SIZE || MoveTo(move) >= BOARD_SIZE) break;
        board.plies.push_back(static_cast<uint16_t>(MoveFrom(move) << 8 | MoveTo(move)));
    }
    return board;
}

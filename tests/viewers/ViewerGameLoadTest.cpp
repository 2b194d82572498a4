#include "viewers/ViewerGame.h"

#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "tests/database/DatabaseTestSupport.h"

#include <gtest/gtest.h>

using namespace database_test;

namespace {

// The viewer's cell of a position's piece code: side bits and type.
uint32_t ViewerCell(PieceCode code) { return code & 0x1F; }

} // namespace

// Lumo loads database games into the viewer game: the board after the last move, the side to move, the piece
// counters and the header must be those of the stored game, also for set-up starts with black to move.
TEST(ViewerGameLoad, DatabaseGamesArriveAtTheirLastPosition) {
    ScratchFolder folder;
    CGameDatabase db;
    db.SetPath(folder.File("games.gdb"));
    std::vector<CGameFile> stored;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        stored.push_back(RandomGameFile(seed));
        ASSERT_EQ(AddGameFileToDatabase(db, stored.back(), 0), 1) << db.GetLastError();
    }
    CViewerGame game(ViewerProgram::Lumo);
    for (int n = 0; n < static_cast<int>(stored.size()); ++n) {
        const CGameFile &file = stored[n];
        ASSERT_EQ(game.LoadGame(db, n), 1) << "game " << n;
        auto position = PositionAt(file.board, file.startSide);
        for (int i = 0; i < file.moveCount; ++i)
            Play(*position, file.moves[i]);
        EXPECT_EQ(game.EndPly(), file.moveCount) << "game " << n;
        EXPECT_EQ(game.SideToMove(), position->sideToMove) << "game " << n;
        int counts[2][7] = {};
        for (int square = 0; square < BOARD_SIZE; ++square) {
            EXPECT_EQ(game.Cell(square), ViewerCell(position->board[square])) << "game " << n << " square " << square;
            if (position->board[square] != EMPTY)
                ++counts[position->board[square] & SIDE_RED ? 1 : 0][PieceTypeOf(position->board[square])];
        }
        for (int side = 0; side < 2; ++side)
            for (int type = 0; type < 7; ++type)
                EXPECT_EQ(game.PieceCount(side, type), counts[side][type]) << "game " << n;
        EXPECT_EQ(game.Header().name[1], file.header.name[1]);
        EXPECT_EQ(game.Header().comment, file.header.comment);
    }
}

TEST(ViewerGameLoad, AGameThatCannotBeReadLeavesANewGame) {
    ScratchFolder folder;
    CGameDatabase db;
    db.SetPath(folder.File("games.gdb"));
    ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(7), 0), 1) << db.GetLastError();
    CViewerGame game(ViewerProgram::Lumo);
    ASSERT_EQ(game.LoadGame(db, 0), 1);
    for (int n : {-1, 1, 1000000}) {
        EXPECT_EQ(game.LoadGame(db, n), 0) << n;
        EXPECT_EQ(game.EndPly(), 0) << n;
        for (int square = 0; square < BOARD_SIZE; ++square)
            EXPECT_EQ(game.Cell(square), ViewerCell(INITIAL_BOARD[square])) << n;
    }
}

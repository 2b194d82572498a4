#include "viewers/ViewerGame.h"

#include "database/DatabaseImport.h"
#include "database/DatabaseSearch.h"
#include "database/GameDatabase.h"
#include "viewers/ViewerReplayPosition.h"
#include "tests/database/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace database_test {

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

// The Search page's opening match in Lumo reads the game on the viewer's board: whether it began from the
// initial position with red first, and every ply of it, also when the board stands at an earlier ply.
TEST(ViewerGameLoad, BoardGameOfTheOpeningMatch) {
    ScratchFolder folder;
    CGameDatabase db;
    db.SetPath(folder.File("games.gdb"));
    std::vector<CGameFile> stored;
    for (uint32_t seed = 1; seed <= 24; ++seed)
        stored.push_back(RandomGameFile(seed, 12));
    // The initial board stored as a set-up start with black first is no standard start.
    CGameFile blackFirst;
    blackFirst.board = INITIAL_BOARD;
    blackFirst.startSide = SIDE_BLACK;
    {
        auto position = PositionAt(blackFirst.board, blackFirst.startSide);
        for (int ply = 0; ply < 6; ++ply) {
            blackFirst.moves[blackFirst.moveCount++] = SafeMoves(*position).front();
            Play(*position, blackFirst.moves[blackFirst.moveCount - 1]);
        }
    }
    stored.push_back(blackFirst);
    for (const CGameFile &file : stored)
        ASSERT_EQ(AddGameFileToDatabase(db, file, 0), 1) << db.GetLastError();

    CViewerGame game(ViewerProgram::Lumo);
    int standard = 0, setUp = 0;
    for (int n = 0; n < static_cast<int>(stored.size()); ++n) {
        const CGameFile &file = stored[n];
        const bool initial = file.board == INITIAL_BOARD && file.startSide == SIDE_RED;
        (initial ? standard : setUp) += 1;
        ASSERT_EQ(game.LoadGame(db, n), 1) << "game " << n;
        std::vector<uint16_t> plies;
        for (int i = 0; i < file.moveCount; ++i)
            plies.push_back(static_cast<uint16_t>(MoveFrom(file.moves[i]) << 8 | MoveTo(file.moves[i])));
        // At the end, at the start and at an odd ply between (the side to move then differs from the first).
        for (int ply : {file.moveCount, 0, file.moveCount / 2 | 1}) {
            if (ply > file.moveCount) continue;
            game.GoToPly(ply);
            const BoardGame board = ViewerBoardGame(game);
            EXPECT_EQ(board.standardStart, initial) << "game " << n << " at ply " << ply;
            EXPECT_EQ(board.plies, plies) << "game " << n << " at ply " << ply;
            EXPECT_EQ(PrepareMatchKeys(board).has_value(), initial && file.moveCount >= 4) << "game " << n;
        }
    }
    EXPECT_GT(standard, 0);
    EXPECT_GT(setUp, 1);

    // A new board with no move, and moves played on it after a step back: the tail taken back is replaced.
    game.NewGameCounted();
    EXPECT_TRUE(ViewerBoardGame(game).standardStart);
    EXPECT_TRUE(ViewerBoardGame(game).plies.empty());
    EXPECT_FALSE(PrepareMatchKeys(ViewerBoardGame(game)).has_value());
    const auto longStandard = std::find_if(stored.begin(), stored.end(), [](const CGameFile &file) {
        return file.board == INITIAL_BOARD && file.startSide == SIDE_RED && file.moveCount >= 5;
    });
    ASSERT_NE(longStandard, stored.end());
    ASSERT_EQ(game.LoadGame(db, static_cast<int>(longStandard - stored.begin())), 1);
    game.GoToPly(2);
    ASSERT_GT(game.LegalMoves(game.SideToMove()), 0);
    const MoveCode other = game.LevelMove(1, game.LevelCount(1) - 1);
    game.MakeMoveWithText(other);
    game.SwapSide();
    const BoardGame board = ViewerBoardGame(game);
    ASSERT_EQ(board.plies.size(), 3u);
    EXPECT_EQ(board.plies[2], static_cast<uint16_t>(MoveFrom(other) << 8 | MoveTo(other)));
    EXPECT_TRUE(board.standardStart);
}

} // namespace database_test

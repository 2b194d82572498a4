/*
 * Tests Solve, which plays a line from the current board into the viewer's history and sets a
 * status text, using the shipped table and hand-made tables. Helpers load the shipped file, format
 * the expected status, find an index whose entry passes a predicate, and set up an index with a
 * chosen side to move. Each test sets up a board, calls Solve and reads EndPly, CurrentPly,
 * History and StatusText. The cases include boards outside the endgame, tables whose claimed wins
 * black refutes, and a history close to its 1000-ply limit.
 */
#include "viewers/ViewerGame.h"
#include "tests/support/PieceCodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<CViewerGame> GameWithShippedTable() {
    auto game = std::make_unique<CViewerGame>();
    // The result of LoadDatabase is ignored; a missing file leaves an empty table, which makes the
    // searches below find nothing.
    game->LoadDatabase(std::string(KES_SOURCE_DIR) + "/resources/data/krkaaee.kdx");
    return game;
}

std::string Text(const char *format, int moves, int from) {
    char text[128];
    // Adds the plural s only when moves > 1. For example, Text(MATE, 1, 1) is "Mate in 1 move
    // (from move 1)" and Text(MATE, 0, 1) is "Mate in 0 move (from move 1)".
    std::snprintf(text, sizeof text, format, moves, moves > 1 ? "s" : "", from);
    return text;
}

const char MATE[] = "Mate in %d move%s (from move %d)";
const char CONVERT[] = "Convert to win in %d move%s (from move %d)";

// Whether the recorded line ends with black unable to move.
bool LineEndsInMate(CViewerGame &game) {
    // Goes to the line's end and back, so the caller's ply is unchanged.
    const int start = game.CurrentPly();
    game.GoToPly(game.EndPly());
    const bool mate = game.SideToMove() == SIDE_BLACK && game.LegalMoves(SIDE_BLACK) == 0;
    game.GoToPly(start);
    return mate;
}

// The first index from `from` on whose entry satisfies `wanted`.
template <typename F> EndgamePositionIndex FindIndex(const CViewerGame &game, F wanted, int from = 0) {
    // Entries without a position are skipped before wanted runs. The predicates below set up
    // boards on the game itself, so its state changes while searching.
    for (int i = from; i < game.EntryCount(); ++i)
        if (game.Entry(i) != ENDGAME_NO_POSITION && wanted(i)) return i;
    return -1;
}

void SetUpIndex(CViewerGame &game, EndgamePositionIndex index, int side) {
    // NewGame comes first so the setup starts from an empty history; the side is set last.
    game.NewGame();
    game.SetupFromIndex(index);
    game.SetSideToMove(side);
}

} // namespace

// Every position of the default criteria plays a line of exactly its stored length and returns to its start.
TEST(SolvingLine, DefaultCriteriaPositionsPlayTheirStoredLines) {
    auto game = GameWithShippedTable();
    ASSERT_GT(game->MatchingCount(), 0);
    EXPECT_EQ(game->FromPlies(), 20u);
    for (int n = 0; n < game->MatchingCount(); ++n) {
        ASSERT_EQ(game->SelectPosition(n), 1) << n;
        const EndgamePositionIndex index = game->PositionIndex();
        const int distance = static_cast<int>(EndgameDistance(RedToMoveValue(game->Entry(index))));
        ASSERT_GE(distance, 20);
        ASSERT_LE(distance, 34);
        EXPECT_EQ(game->CurrentPly(), 0) << n;
        EXPECT_EQ(game->SideToMove(), SIDE_RED) << n;
        EXPECT_EQ(game->EndPly(), distance) << "position " << n << ", index " << index;
        const uint64_t key = game->Key();
        // A key recomputed from the board must equal the key the game kept through selection and
        // solving.
        game->ComputeKey();
        EXPECT_EQ(game->Key(), key);
        // The move count rounds up: 21 plies is 11 moves.
        EXPECT_EQ(game->StatusText(), Text(LineEndsInMate(*game) ? MATE : CONVERT, (distance + 1) / 2, 1)) << n;
        EXPECT_FALSE(game->GetPlyText(distance - 1).empty());
    }
    // One past the last matching position selects nothing.
    EXPECT_EQ(game->SelectPosition(game->MatchingCount()), 0);
}

TEST(SolvingLine, BlackTakesTheRookForADraw) {
    auto game = GameWithShippedTable();
    // Matches the first index where some legal black move lands on the red rook.
    const EndgamePositionIndex index = FindIndex(*game, [&](int i) {
        game->SetupFromIndex(i);
        const int count = game->LegalMoves(SIDE_BLACK);
        for (int m = 0; m < count; ++m)
            if (game->Cell(MoveTo(game->LevelMove(1, m))) == R(ROOK)) return true;
        return false;
    });
    ASSERT_GE(index, 0);
    SetUpIndex(*game, index, SIDE_BLACK);
    game->Solve();
    EXPECT_EQ(game->StatusText(), "Draw");
    EXPECT_EQ(game->EndPly(), 1);
    EXPECT_EQ(game->History(0).capturedPiece, R(ROOK));
    EXPECT_EQ(game->SideToMove(), SIDE_BLACK);
}

// A first move that mates or captures safely is played: the line has one move, not none.
TEST(SolvingLine, AWinningFirstMoveIsPlayed) {
    auto game = GameWithShippedTable();
    bool sawMate = false, sawCapture = false;
    for (int i = 0; i < game->EntryCount() && !(sawMate && sawCapture); ++i) {
        // Value 127 is a one-ply win, so the line is a single red move.
        if (game->Entry(i) == ENDGAME_NO_POSITION || RedToMoveValue(game->Entry(i)) != 127) continue;
        SetUpIndex(*game, i, SIDE_RED);
        game->Solve();
        ASSERT_EQ(game->EndPly(), 1) << i;
        const bool mate = LineEndsInMate(*game);
        EXPECT_EQ(game->StatusText(), Text(mate ? MATE : CONVERT, 1, 1)) << i;
        // The single move captures exactly when it does not mate.
        EXPECT_EQ(game->History(0).capturedPiece != EMPTY, !mate) << i;
        (mate ? sawMate : sawCapture) = true;
    }
    EXPECT_TRUE(sawMate);
    EXPECT_TRUE(sawCapture);
}

TEST(SolvingLine, BlackWithoutALegalMoveIsMated) {
    auto game = GameWithShippedTable();
    const EndgamePositionIndex index =
        FindIndex(*game, [&](int i) { return BlackToMoveValue(game->Entry(i)) == ENDGAME_MATED; });
    ASSERT_GE(index, 0);
    SetUpIndex(*game, index, SIDE_BLACK);
    ASSERT_EQ(game->LegalMoves(SIDE_BLACK), 0);
    game->Solve();
    // Black is already mated, so the line is empty and reads 0 moves.
    EXPECT_EQ(game->StatusText(), Text(MATE, 0, 1));
    EXPECT_EQ(game->EndPly(), 0);
}

TEST(SolvingLine, StartPlyGivesTheMoveNumberAndCount) {
    auto game = GameWithShippedTable();
    // Value 119 is a 9-ply win.
    const EndgamePositionIndex index = FindIndex(*game, [&](int i) { return RedToMoveValue(game->Entry(i)) == 119; });
    ASSERT_GE(index, 0);
    SetUpIndex(*game, index, SIDE_RED);
    game->Solve();
    ASSERT_EQ(game->EndPly(), 9);
    const bool mate = LineEndsInMate(*game);
    // From a later ply of the same line: the moves left and the move number of that ply.
    const struct {
        int startPly, moves, from;
    } cases[] = {{0, 5, 1}, {1, 4, 1}, {2, 4, 2}, {3, 3, 2}, {7, 1, 4}, {8, 1, 5}};
    for (const auto &c : cases) {
        // Solving from the start first puts the full 9-ply line in the history. The second Solve,
        // at startPly, keeps both the ply and the line's end.
        SetUpIndex(*game, index, SIDE_RED);
        game->Solve();
        game->GoToPly(c.startPly);
        game->Solve();
        EXPECT_EQ(game->CurrentPly(), c.startPly);
        EXPECT_EQ(game->EndPly(), 9) << c.startPly;
        EXPECT_EQ(game->StatusText(), Text(mate ? MATE : CONVERT, c.moves, c.from)) << c.startPly;
    }
}

TEST(SolvingLine, BoardsOutsideTheEndgame) {
    auto game = GameWithShippedTable();
    const std::string out = "Current game is out of my understanding. Good luck!!!";
    // An extra piece.
    SetUpIndex(*game, 5000, SIDE_RED);
    // An extra red pawn on 60 puts the material outside the endgame.
    game->SetCell(60, R(PAWN));
    game->ResetHistory();
    game->Solve();
    EXPECT_EQ(game->StatusText(), out);
    EXPECT_EQ(game->EndPly(), 0);
    // Kings facing on an open column.
    for (int i = 0; i < game->EntryCount(); ++i) {
        // Sets up the first index that has no position.
        if (game->Entry(i) != ENDGAME_NO_POSITION) continue;
        SetUpIndex(*game, i, SIDE_RED);
        game->Solve();
        EXPECT_EQ(game->StatusText(), out);
        break;
    }
    // The initial position.
    auto lumo = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    lumo->Solve();
    EXPECT_EQ(lumo->StatusText(), out);
}

// Every first move claims a win that black refutes: each try takes the next first move, and after ten tries
// the result is a draw.
TEST(SolvingLine, TenRefutedFirstMovesGiveADraw) {
    auto game = std::make_unique<CViewerGame>();
    // Red-to-move value 0 is a draw, as the criteria test shows, and black-to-move value 100
    // claims a win. So every red move claims a win, and each black reply returns to a drawn
    // red-to-move entry.
    game->SetDatabase(std::vector<EndgameDbEntry>(ENDGAME_INDEX_COUNT, MakeEndgameDbEntry(0, 100)));
    EndgamePositionIndex index = -1;
    std::vector<MoveCode> first;
    // Tries every 97th index. A candidate must be the endgame, with the black king not attacked,
    // no capture among red's moves, and at least 11 moves so that ten tries do not use them all.
    for (int i = 0; i < ENDGAME_INDEX_COUNT && index < 0; i += 97) {
        SetUpIndex(*game, i, SIDE_RED);
        if (!game->IsKrkaaee() || game->IsBlackKingAttacked()) continue;
        first.clear();
        const int count = game->LegalMoves(SIDE_RED);
        bool capture = false;
        for (int m = 0; m < count; ++m) {
            capture = capture || game->Cell(MoveTo(game->LevelMove(1, m))) != EMPTY;
            first.push_back(game->LevelMove(1, m));
        }
        if (!capture && count >= 11) index = i;
    }
    ASSERT_GE(index, 0);
    SetUpIndex(*game, index, SIDE_RED);
    game->Solve();
    EXPECT_EQ(game->StatusText(), "Draw");
    EXPECT_EQ(game->CurrentPly(), 0);
    // The line holds the tenth first move and black's reply to it.
    EXPECT_EQ(game->EndPly(), 2);
    EXPECT_EQ(game->History(0).move, first[9]) << "the tenth try plays the tenth first move";
}

// A line that would run past the history's 1000 plies stops where the history is full.
TEST(SolvingLine, TheLineStopsAtAFullHistory) {
    auto game = GameWithShippedTable();
    // Red's king goes 84 to 75 and back, and the piece on 2 goes to 18 and back.
    const MoveCode passes[4] = {MakeMoveCode(84, 75), MakeMoveCode(2, 18), MakeMoveCode(75, 84), MakeMoveCode(18, 2)};
    const EndgamePositionIndex index = FindIndex(*game, [&](int i) {
        // Needs a 9-ply win on which the four passes are legal in turn. The predicate plays them
        // on the game, and SetUpIndex later resets it.
        if (RedToMoveValue(game->Entry(i)) != 128 - 9) return false;
        SetUpIndex(*game, i, SIDE_RED);
        for (MoveCode pass : passes) {
            if (!game->IsLegalMove(pass)) return false;
            game->MakeMoveWithText(pass);
            game->SwapSide();
        }
        return true;
    });
    ASSERT_GE(index, 0);
    SetUpIndex(*game, index, SIDE_RED);
    // Red's king and a black elephant step back and forth: 996 plies of the same position.
    for (int ply = 0; ply < 996; ++ply) {
        ASSERT_TRUE(game->IsLegalMove(passes[ply % 4])) << ply;
        game->MakeMoveWithText(passes[ply % 4]);
        game->SwapSide();
    }
    game->Solve();
    EXPECT_EQ(game->CurrentPly(), 996);
    EXPECT_EQ(game->EndPly(), HISTORY_SIZE);
    EXPECT_EQ(game->SideToMove(), SIDE_RED);
    // A 9-ply line from ply 996 would reach 1005, so it stops at HISTORY_SIZE with 4 plies played.
    // That is (4 + 1) / 2 = 2 moves, from move 996 / 2 + 1 = 499.
    EXPECT_EQ(game->StatusText(), Text(CONVERT, 2, 499));
}

#include "engine/Engine.h"
#include "engine/EvalTables.h"
#include "engine/EvalTerms.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace engine_test {

namespace {

constexpr int WIDE = 30000;

// The position rotated by 180 degrees with the colours exchanged and the other side to move.
Board FlippedBoard(const CPosition &p) {
    Board flipped{};
    for (int s = 0; s < BOARD_SIZE; ++s) {
        PieceCode c = p.board[s];
        flipped[BOARD_SIZE - 1 - s] =
            c == EMPTY ? PieceCode(EMPTY) : MakePieceCode(OtherSide(PieceSideOf(c)), PieceTypeOf(c));
    }
    return flipped;
}

// Positions where the terms are not colour-symmetric by design: a black rook on row 8 above an empty row-9 cell
// (or a red rook on row 1 below an empty row-0 cell), and a column holding rooks of both sides and a cannon
// (the rook-cannon battery is scored for red rooks only).
bool HasDesignedAsymmetry(const CPosition &p) {
    for (int s = 0; s < BOARD_SIZE; ++s) {
        PieceCode c = p.board[s];
        if (c & KindBit(SIDE_BLACK, ROOK) && SquareRow(s) == 8 && p.board[s + 9] == EMPTY) return true;
        if (c & KindBit(SIDE_RED, ROOK) && SquareRow(s) == 1 && p.board[s - 9] == EMPTY) return true;
    }
    for (int column = 0; column < 9; ++column) {
        bool red = false, black = false, cannon = false;
        for (int s = column; s < BOARD_SIZE; s += 9) {
            red |= (p.board[s] & KindBit(SIDE_RED, ROOK)) != 0;
            black |= (p.board[s] & KindBit(SIDE_BLACK, ROOK)) != 0;
            cannon |= PieceTypeOf(p.board[s]) == CANNON;
        }
        if (red && black && cannon) return true;
    }
    return false;
}

TEST(Evaluation, ColourFlipGivesTheSameScoreOverRandomGames) {
    auto e = MakeEngine();
    auto flipped = MakeEngine();
    auto positions = RandomGamePositions(50, 220, 99);
    int compared = 0;
    for (const auto &position : positions) {
        if (HasDesignedAsymmetry(*position)) continue;
        ASSERT_TRUE(SetUpBoard(*e, position->board, position->sideToMove));
        ASSERT_TRUE(SetUpBoard(*flipped, FlippedBoard(*position), OtherSide(position->sideToMove)));
        ASSERT_EQ(e->Evaluate(-WIDE, WIDE), flipped->Evaluate(-WIDE, WIDE)) << compared;
        ++compared;
    }
    EXPECT_GT(compared, 2000);
}

TEST(Evaluation, WarmCacheGivesTheColdScore) {
    auto e = MakeEngine();
    auto positions = RandomGamePositions(20, 200, 5);
    for (const auto &position : positions) {
        LoadPosition(*e, *position);
        e->ClearEvalCache();
        uint64_t hits = e->evalHits;
        int cold = e->Evaluate(-WIDE, WIDE);
        int warm = e->Evaluate(-WIDE, WIDE);
        EXPECT_EQ(cold, warm);
        EXPECT_EQ(e->evalHits, hits + 1);
    }
}

// The score cache keeps a position's evaluation for either side to move and every history length: found with
// the other side to move, or later in the opening with the same pieces, it gives the cold evaluation, lazy cuts
// included.
TEST(Evaluation, CachedScoreServesTheOtherSideAndLaterPlies) {
    auto warm = MakeEngine();
    auto cold = MakeEngine();
    const int windows[][2] = {{-WIDE, WIDE}, {1500, 1600}, {-1600, -1500}};
    auto coldScore = [&](const CPosition &position, const int(&window)[2]) {
        LoadPosition(*cold, position);
        cold->ClearEvalCache();
        return cold->Evaluate(window[0], window[1]);
    };
    auto warmScore = [&](const CPosition &first, const CPosition &then, const int(&window)[2]) {
        LoadPosition(*warm, first);
        warm->ClearEvalCache();
        warm->Evaluate(-WIDE, WIDE);
        LoadPosition(*warm, then);
        return warm->Evaluate(window[0], window[1]);
    };
    int opening = 0;
    for (const auto &position : RandomGamePositions(12, 120, 11)) {
        CPosition otherSide = *position;
        std::swap(otherSide.sideToMove, otherSide.otherSide);
        // The development score counts the history length in fours and ends at entry 40.
        CPosition later = *position;
        later.currentEntry = later.lastEntry = std::min(position->currentEntry + 13, 41);
        if (position->currentEntry < 40) ++opening;
        for (const auto &window : windows) {
            EXPECT_EQ(warmScore(*position, otherSide, window), coldScore(otherSide, window));
            EXPECT_EQ(warmScore(*position, later, window), coldScore(later, window));
        }
    }
    EXPECT_GT(opening, 100);
}

TEST(Evaluation, LazyCutOnlyAgainstAnEnemyMajorPiece) {
    auto e = MakeEngine();
    auto positions = RandomGamePositions(20, 240, 17);
    int cuts = 0, uncut = 0;
    for (const auto &position : positions) {
        LoadPosition(*e, *position);
        int full = e->Evaluate(-WIDE, WIDE);
        bool enemyMajor = e->PieceCount(e->otherSide, ROOK) + e->PieceCount(e->otherSide, CANNON) +
                              e->PieceCount(e->otherSide, KNIGHT) >
                          0;
        int above = e->Evaluate(full + 8000, full + 9000);
        int below = e->Evaluate(full - 9000, full - 8000);
        if (enemyMajor && e->PieceCount(e->sideToMove, ROOK) + e->PieceCount(e->otherSide, ROOK) +
                                  e->PieceCount(e->sideToMove, PAWN) + e->PieceCount(e->otherSide, PAWN) >
                              2) {
            EXPECT_EQ(above, full + 8000);
            EXPECT_EQ(below, full - 8000);
            ++cuts;
        } else if (!enemyMajor) {
            EXPECT_EQ(above, full);
            EXPECT_EQ(below, full);
            ++uncut;
        }
    }
    EXPECT_GT(cuts, 100);
}

struct HandCase {
    const char *name;
    std::array<std::string_view, 10> rows;
    int side;
    int score;
};

TEST(Evaluation, FewAttackerCases) {
    const HandCase cases[] = {
        {"kings, advisors and elephants only",
         {"..ea.ae..", "....k....", ".........", ".........", ".........", ".........", ".........", ".........",
          "....A....", "..EK.AE.."},
         SIDE_RED,
         0},
        {"lone rook against full defence",
         {"..ek.ae..", "....a....", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "....K...."},
         SIDE_RED,
         0},
        {"lone rook against a bare king, own king free on the file",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "....K...."},
         SIDE_RED,
         200 * 49},
        {"the same with the other side to move",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", "....K...."},
         SIDE_BLACK,
         -200 * 49},
        {"own advisor in front of the king",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R...A....", "....K...."},
         SIDE_RED,
         200 * 48},
        {"advisor and elephant in front of the king",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", "....E....",
          "R...A....", "....K...."},
         SIDE_RED,
         200 * 47},
        {"king off the central file, one defender",
         {"...k.a...", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "R........", ".....K..."},
         SIDE_RED,
         200 * 43},
    };
    auto e = MakeEngine();
    for (const HandCase &c : cases) {
        ASSERT_TRUE(SetUpBoard(*e, BoardFromRows(c.rows), c.side)) << c.name;
        EXPECT_EQ(e->Evaluate(-WIDE, WIDE), c.score) << c.name;
    }
    // A lone cannon is not covered by the rule: the full evaluation scores it.
    ASSERT_TRUE(SetUpBoard(*e,
                           BoardFromRows({"...k.....", ".........", ".........", ".........", ".........", ".........",
                                          ".........", ".........", "C........", "....K...."}),
                           SIDE_RED));
    EXPECT_GT(e->Evaluate(-WIDE, WIDE), 600);
    EXPECT_LT(e->Evaluate(-WIDE, WIDE), 2000);
}

TEST(EvaluationTables, CapturedPiecesReadZeroAndRedIsBlackRotated) {
    for (int side = 0; side < 2; ++side)
        for (int type = 0; type < 7; ++type)
            for (int s = BOARD_SIZE; s < 95; ++s)
                EXPECT_EQ(PIECE_SQUARE_TABLES[side][type][s], 0);
    for (int type = 0; type < 7; ++type)
        for (int s = 0; s < BOARD_SIZE; ++s)
            EXPECT_EQ(PIECE_SQUARE_TABLES[1][type][89 - s], PIECE_SQUARE_TABLES[0][type][s]);
    EXPECT_EQ(PIECE_SQUARE_TABLES[0][KNIGHT][13], 400);
    EXPECT_EQ(PIECE_SQUARE_TABLES[1][PAWN][89 - 75], 320);
    EXPECT_EQ(PIECE_SQUARE_TABLES[0][KING][4], 10160);
}

// Structure scores of two boards differing by one piece.
int StructureDelta(const std::array<std::string_view, 10> &with, const std::array<std::string_view, 10> &without) {
    auto e = MakeEngine();
    EXPECT_TRUE(SetUpBoard(*e, BoardFromRows(with), SIDE_RED));
    int a = static_cast<int16_t>(e->PositionalScore() & 0xFFFF);
    EXPECT_TRUE(SetUpBoard(*e, BoardFromRows(without), SIDE_RED));
    int b = static_cast<int16_t>(e->PositionalScore() & 0xFFFF);
    return a - b;
}

TEST(StructureScore, NeighbourTestsStayInThePawnsRow) {
    // Red pawns on 44 (row 4, column 8) and 45 (row 5, column 0) are not a pair: 45 adds its own value (110 from
    // the table) and 40 for an open file ahead, nothing for 44.
    EXPECT_EQ(StructureDelta({"...k.....", ".........", ".........", ".........", "........P", "P........", ".........",
                              ".........", ".........", "....K...."},
                             {"...k.....", ".........", ".........", ".........", "........P", ".........", ".........",
                              ".........", ".........", "....K...."}),
              110 + 40);
    // A red pawn on 27 (row 3, column 0) is not beside the black elephant on 26 (row 2, column 8).
    EXPECT_EQ(StructureDelta({"...k.....", ".........", "........e", "P........", ".........", ".........", ".........",
                              ".........", ".........", "....K...."},
                             {"...k.....", ".........", "........e", ".........", ".........", ".........", ".........",
                              ".........", ".........", "....K...."}),
              220);
    // A real pair on 38 and 39: the pawn on 38 (240 from the table) and the pair bonus of 38 (120).
    EXPECT_EQ(StructureDelta({"...k.....", ".........", ".........", ".........", "..PP.....", ".........", ".........",
                              ".........", ".........", "....K...."},
                             {"...k.....", ".........", ".........", ".........", "...P.....", ".........", ".........",
                              ".........", ".........", "....K...."}),
              240 + 120);
}

class PieceTermsTest : public ::testing::Test {
protected:
    struct Result {
        // Red's sum minus black's: the cannon and rook terms alone, and the other terms alone.
        int cannonAndRook = 0;
        int knightAndPalace = 0;
        std::array<PieceTermDetail, 2> side{};
    };

    Result Terms(const std::array<std::string_view, 10> &rows) {
        auto e = MakeEngine();
        EXPECT_TRUE(SetUpBoard(*e, BoardFromRows(rows), SIDE_RED));
        Result result;
        const PieceTermScores scores = PieceTerms(*e, 0, &result.side);
        result.cannonAndRook = scores.beforeCut;
        result.knightAndPalace = scores.all - scores.beforeCut;
        return result;
    }
};

TEST_F(PieceTermsTest, CannonOnTheKingsFileWithOneScreen) {
    // Four rows below the king: 200; three rows below: 220.
    Result far = Terms({"....k....", "....a....", ".........", ".........", "....C....", ".........", ".........",
                        ".........", "N........", "...K....."});
    EXPECT_EQ(far.cannonAndRook, 200);
    EXPECT_EQ(far.side[1].cannonFlags, 1);
    Result near = Terms({"....k....", "....a....", ".........", "....C....", ".........", ".........", ".........",
                         ".........", "N........", "...K....."});
    EXPECT_EQ(near.cannonAndRook, 220);
}

TEST_F(PieceTermsTest, RookReachOnTheEdgeRows) {
    // A rook on row 0 reaches black's back rows whatever its mobility.
    Result top = Terms({"R..k.....", "n........", ".........", ".........", ".........", ".........", ".........",
                        ".........", ".........", "....K...."});
    EXPECT_EQ(top.side[1].rooksReachingBackRows, 1);
    EXPECT_EQ(top.side[1].rookFarthest[0], 0);
    // From row 2 the empty row-0 cell does not count: the farthest square is on row 1.
    Result row2 = Terms({"...k.....", ".........", "......R..", ".........", ".........", ".........", ".........",
                         ".........", ".........", "....K...."});
    EXPECT_EQ(row2.side[1].rookFarthest[0], 15);
    // From row 1 the empty cell right above counts.
    Result row1 = Terms({"...k.....", "......R..", ".........", ".........", ".........", ".........", ".........",
                         ".........", ".........", "....K...."});
    EXPECT_EQ(row1.side[1].rookFarthest[0], 6);
    // Black's rook on row 8 does not count the empty cell of red's back rank below it.
    Result black = Terms({"...k.....", ".........", ".........", ".........", ".........", ".........", ".........",
                          ".........", "......r..", "....K...."});
    EXPECT_EQ(black.side[0].rookFarthest[0], 8 * 9 + 6 - 72 + 9); // row 1 in black's view: board row 8
    EXPECT_EQ(black.side[0].rooksReachingBackRows, 1);
}

TEST_F(PieceTermsTest, KnightOnThePalaceCentre) {
    // Knight on 76 without a move, two advisors beside the king: -100; with a black cannon on the king's file
    // -150.
    Result blocked = Terms({"...k.....", ".........", ".........", ".........", ".........", ".........", ".........",
                            "....E....", "...RNK...", "...A.A..."});
    Result base = Terms({"...k.....", ".........", ".........", ".........", ".........", ".........", ".........",
                         "....E....", "...R.K...", "...A.A..."});
    EXPECT_EQ(blocked.knightAndPalace - base.knightAndPalace, -100);
    Result aimed = Terms({"n..k.c...", ".........", ".........", ".........", ".........", ".....p...", ".........",
                          "....E....", "...RNK...", "...A.A..."});
    Result aimedBase = Terms({"n..k.c...", ".........", ".........", ".........", ".........", ".....p...", ".........",
                              "....E....", "...R.K...", "...A.A..."});
    EXPECT_EQ(aimed.side[0].cannonFlags & 1, 1);
    EXPECT_EQ(aimed.knightAndPalace - aimedBase.knightAndPalace, -150);
}

TEST_F(PieceTermsTest, TwoKnightsNearTheKing) {
    // Knights on 40 and 44: each near the king (+100) with forward moves (+150), the pair (+120), and
    // 6 x (8 + 4 + 4 + 2) for their moves.
    Result work = Terms({"....k....", ".........", ".........", ".........", "....N...N", ".........", ".........",
                         ".........", ".........", "....K...."});
    EXPECT_EQ(work.knightAndPalace, 100 + 150 + 100 + 150 + 120 + 6 * 18);
    EXPECT_EQ(work.side[1].knightsNearKing, 2);
}

} // namespace

} // namespace engine_test

/*
 * Tests CPosition's movement rules and attack tests. Boards come from ten letter rows via
 * SetUpPosition, or from random legal games cached once by SamplePositions. Squares are numbered
 * row by row, nine to a row, so row 9 column 4 is 85. The generator's order is checked on the
 * initial setup and on single pieces. IsPseudoLegalMove is then compared with the generator over
 * every square pair, IsSquareAttacked with a reference built on the movement rules, and
 * IsKingAttackedAfterMove with IsInCheck after each move, while a table and small cases pin down
 * check detection.
 */
#include "engine/Position.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Moves = std::vector<std::pair<int, int>>;

// Position from ten rows of letters as in INITIAL_BOARD; red to move unless told otherwise.
CPosition SetUpPosition(const std::array<std::string_view, 10> &rows, int side = SIDE_RED) {
    CPosition position;
    // The side is set before SetupFromBoard; a refused set-up fails the test, but the position is
    // still returned.
    position.sideToMove = side;
    position.otherSide = OtherSide(side);
    bool valid = position.SetupFromBoard(detail::BoardFromRows(rows));
    EXPECT_TRUE(valid) << "test board is not a valid set-up";
    return position;
}

Moves PseudoMovesFrom(CPosition &position, int side, int from = -1) {
    // List 1 starts at index 0. A from of -1 keeps every move; otherwise only that square's moves
    // are kept, still in generation order.
    int count = position.GeneratePseudoLegalMoves(side, 1);
    Moves moves;
    for (int i = 0; i < count; ++i) {
        MoveCode move = position.moveList[i];
        if (from < 0 || MoveFrom(move) == from) moves.emplace_back(MoveFrom(move), MoveTo(move));
    }
    return moves;
}

TEST(MoveRules, InitialPseudoLegalListInGenerationOrder) {
    CPosition position;
    // The order by piece kind is rooks, cannons, knights, pawns, elephants, advisors, king. The
    // cannon on 64 runs left, then right, then up to its capture on 1 over the screen on 19, then
    // down.
    const Moves expected = {
        {81, 72}, {81, 63}, {89, 80}, {89, 71}, {64, 63}, {64, 65}, {64, 66}, {64, 67}, {64, 68}, {64, 69}, {64, 55},
        {64, 46}, {64, 37}, {64, 28}, {64, 1},  {64, 73}, {70, 69}, {70, 68}, {70, 67}, {70, 66}, {70, 65}, {70, 71},
        {70, 61}, {70, 52}, {70, 43}, {70, 34}, {70, 7},  {70, 79}, {82, 65}, {82, 63}, {88, 71}, {88, 69}, {54, 45},
        {56, 47}, {58, 49}, {60, 51}, {62, 53}, {83, 67}, {83, 63}, {87, 71}, {87, 67}, {84, 76}, {86, 76}, {85, 76},
    };
    EXPECT_EQ(PseudoMovesFrom(position, SIDE_RED), expected);
    // Black's list from the same start also holds 44.
    EXPECT_EQ(position.GeneratePseudoLegalMoves(SIDE_BLACK, 1), 44);
    // The list protocol: list 1 from bound 1, and list 2 starts empty behind it.
    EXPECT_EQ(position.listBounds[1], 0);
    EXPECT_EQ(position.listBounds[2], 44);
    EXPECT_EQ(position.listBounds[3], 44);
    // The legal list of the initial setup is the same list.
    ASSERT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 1), 44);
    Moves legal;
    for (int i = 0; i < 44; ++i)
        legal.emplace_back(MoveFrom(position.moveList[i]), MoveTo(position.moveList[i]));
    EXPECT_EQ(legal, expected);
}

TEST(MoveRules, SinglePieceMoveOrders) {
    struct Case {
        std::string name;
        std::array<std::string_view, 10> rows;
        int side;
        int from;
        Moves expected;
    };
    // Each case lists one piece's moves in generation order. In the cannon case the knight on 46
    // sits next to 45, so it can't be taken but screens the pawn on 48. Upward, the rook on 36
    // screens the elephant on 18, and the rook on 0 lies behind a second screen. The knight on 49
    // has its legs on 40, 48 and 50 blocked, leaving the two jumps past 58. The pawn on 75 blocks
    // the elephant's eye toward 83.
    const std::vector<Case> cases = {
        {"red pawn before the river",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", "P........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         54,
         {{54, 45}}},
        {"red pawn across the river: left, right, forward",
         {"...k.....", ".........", ".........", ".........", "..P......", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         38,
         {{38, 37}, {38, 39}, {38, 29}}},
        {"red pawn on the left edge",
         {"...k.....", ".........", ".........", ".........", "P........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         36,
         {{36, 37}, {36, 27}}},
        {"red pawn on the last rank",
         {"P..k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         0,
         {{0, 1}}},
        {"black pawn across the river",
         {"...k.....", ".........", ".........", ".........", ".........", "....p....", ".........", ".........",
          ".........", "....K...."},
         SIDE_BLACK,
         49,
         {{49, 48}, {49, 50}, {49, 58}}},
        {"black elephant on 22",
         {"...k.....", ".........", "....e....", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_BLACK,
         22,
         {{22, 2}, {22, 6}, {22, 38}, {22, 42}}},
        {"red elephant on 67",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", "....E....",
          ".........", "....K...."},
         SIDE_RED,
         67,
         {{67, 87}, {67, 83}, {67, 51}, {67, 47}}},
        {"elephant eye blocked",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", "....E....",
          "...p.....", "....K...."},
         SIDE_RED,
         67,
         {{67, 87}, {67, 51}, {67, 47}}},
        {"black advisor on a corner point",
         {"...ak....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         SIDE_BLACK,
         3,
         {{3, 13}}},
        {"black advisor on 13",
         {"...k.....", "....a....", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         SIDE_BLACK,
         13,
         {{13, 5}, {13, 21}, {13, 23}}},
        {"red advisor on 76",
         {"....k....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "....A....", "....K...."},
         SIDE_RED,
         76,
         {{76, 84}, {76, 86}, {76, 68}, {76, 66}}},
        {"red advisor on 84",
         {"....k....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "...A.K..."},
         SIDE_RED,
         84,
         {{84, 76}}},
        {"red king at the palace corner",
         {"....k....", ".........", ".........", ".........", ".........", ".........", ".........", "...K.....",
          ".........", "........."},
         SIDE_RED,
         66,
         {{66, 67}, {66, 75}}},
        {"black king at the palace edge",
         {".........", ".........", ".....k...", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         SIDE_BLACK,
         23,
         {{23, 22}, {23, 14}}},
        {"knight blocked legs",
         {"...k.....", ".........", ".........", ".........", "....p....", "...pNp...", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         49,
         {{49, 66}, {49, 68}}},
        {"cannon: no adjacent capture, one screen only",
         {"r..k.....", ".........", "e........", ".........", "r........", "Cn.pp....", ".........", ".........",
          ".........", "....K...."},
         SIDE_RED,
         45,
         {{45, 48}, {45, 18}, {45, 54}, {45, 63}, {45, 72}, {45, 81}}},
    };
    // The palace bounds show here: the red king on 66 can't reach 57 or 65, and the black king on
    // 23 can't reach 24 or 32. The red pawn on 54 hasn't crossed, so it only goes forward. The
    // pawn on row 0 can only go sideways, and from column 0 only to 1.
    for (const Case &c : cases) {
        CPosition position = SetUpPosition(c.rows, c.side);
        EXPECT_EQ(PseudoMovesFrom(position, c.side, c.from), c.expected) << c.name;
    }
}

TEST(MoveRules, KnightOnTheBackRank) {
    CPosition position;
    // The knight on 82 jumps past its leg on 73 to 65 or 63.
    EXPECT_EQ(PseudoMovesFrom(position, SIDE_RED, 82), (Moves{{82, 65}, {82, 63}}));
    // Only the board cell is written; the generator reads the leg square 73 from the board, so
    // both jumps vanish.
    position.board[73] = MakePieceCode(SIDE_RED, PAWN);
    EXPECT_EQ(PseudoMovesFrom(position, SIDE_RED, 82), Moves{});
}

// Random positions reached by legal play, for the agreement tests.
std::vector<CPosition> RandomPlayedPositions(unsigned seed, int games, int plies) {
    std::vector<CPosition> positions;
    std::mt19937 random(seed);
    for (int game = 0; game < games; ++game) {
        CPosition position;
        for (int ply = 0; ply < plies; ++ply) {
            // These are non-strict legal moves; a game ends early when the side to move has none.
            int count = position.GenerateLegalMoves(position.sideToMove, 1, 0);
            if (count == 0) break;
            position.MakeMove(position.moveList[random() % count]);
            std::swap(position.sideToMove, position.otherSide);
            // Plies 3, 10, 17 and so on are kept, at most 23 from a 160-ply game.
            if (ply % 7 == 3) positions.push_back(position);
        }
    }
    return positions;
}

const std::vector<CPosition> &SamplePositions() {
    // Built on first use and shared; the tests that make moves loop over copies, so the cache
    // stays unchanged.
    static const std::vector<CPosition> positions = RandomPlayedPositions(99, 60, 160);
    return positions;
}

// The movement-rule test accepts exactly the generated moves, over every pair of squares.
TEST(MoveRules, RuleTestAgreesWithGenerator) {
    for (CPosition position : SamplePositions()) {
        for (int side : {SIDE_RED, SIDE_BLACK}) {
            // generated[from][to] marks the generator's moves, and the rule test must match it on
            // every pair, legal or not.
            std::array<std::array<bool, BOARD_SIZE>, BOARD_SIZE> generated{};
            for (auto [from, to] : PseudoMovesFrom(position, side))
                generated[from][to] = true;
            for (int from = 0; from < BOARD_SIZE; ++from)
                for (int to = 0; to < BOARD_SIZE; ++to)
                    ASSERT_EQ(position.IsPseudoLegalMove(from, to, side), generated[from][to])
                        << from << "-" << to << " side " << side;
        }
        // Squares outside the board, 90 and 127, are rejected.
        EXPECT_FALSE(position.IsPseudoLegalMove(90, 0, SIDE_RED));
        EXPECT_FALSE(position.IsPseudoLegalMove(0, 127, SIDE_RED));
    }
}

bool KingsFace(const CPosition &position) {
    int black = position.KingSquare(SIDE_BLACK);
    int red = position.KingSquare(SIDE_RED);
    // A missing king has a square of BOARD_SIZE or more, so there is no facing. Steps of 9 go one
    // row down the same column, and any piece between the kings ends the facing.
    if (black >= BOARD_SIZE || red >= BOARD_SIZE || SquareColumn(black) != SquareColumn(red)) return false;
    for (int square = black + 9; square < red; square += 9)
        if (position.board[square] != EMPTY) return false;
    return true;
}

// Reference attack test on an occupied square: a capture by the movement rules, a pawn beside it on its row,
// or the kings facing each other.
bool ReferenceAttacked(const CPosition &position, int square, int bySide) {
    for (int from : position.pieceLists[SideIndex(bySide)]) {
        // Entries of BOARD_SIZE or more are not on the board and are skipped.
        if (from >= BOARD_SIZE) continue;
        // Any piece that could move onto the occupied square attacks it.
        if (position.IsPseudoLegalMove(from, square, bySide)) return true;
        // The pawn-beside rule also covers a pawn that has not crossed the river and so could not
        // move sideways.
        if (PieceTypeOf(position.board[from]) == PAWN && SquareRow(from) == SquareRow(square) &&
            (from == square - 1 || from == square + 1))
            return true;
    }
    // Facing kings attack only a king.
    return PieceTypeOf(position.board[square]) == KING && KingsFace(position);
}

TEST(MoveRules, AttackTestsAgreeWithMovementRules) {
    for (const CPosition &position : SamplePositions()) {
        for (int square = 0; square < BOARD_SIZE; ++square) {
            PieceCode cell = position.board[square];
            // Only occupied squares are compared, each as attacked by the side opposite its piece.
            if (cell == EMPTY) continue;
            int by = OtherSide(PieceSideOf(cell));
            ASSERT_EQ(position.IsSquareAttacked(square, by), ReferenceAttacked(position, square, by))
                << "square " << square << " by " << by;
        }
        // IsInCheck must equal the attack test on the king's own square.
        for (int side : {SIDE_RED, SIDE_BLACK})
            EXPECT_EQ(position.IsInCheck(side), position.IsSquareAttacked(position.KingSquare(side), OtherSide(side)));
    }
}

// After any pseudo-legal move from a position where the king was safe, the fast test equals the full one.
TEST(MoveRules, FastCheckAfterMoveAgreesWithFullCheck) {
    for (CPosition position : SamplePositions()) {
        for (int mover : {SIDE_RED, SIDE_BLACK}) {
            // king names the side whose king is tested, the side that is not moving.
            int king = OtherSide(mover);
            if (position.IsInCheck(king)) continue;
            for (auto [from, to] : PseudoMovesFrom(position, mover)) {
                if (PieceTypeOf(position.board[to]) == KING) continue;
                // The loop runs over a copy, and TakeBackMove below restores it before the next
                // move.
                position.MakeMove(MakeMoveCode(from, to));
                ASSERT_EQ(position.IsKingAttackedAfterMove(from, to, king), position.IsInCheck(king))
                    << from << "-" << to;
                // The mover's own king, when it moved, is examined on every line.
                if (PieceTypeOf(position.board[to]) == KING) {
                    ASSERT_EQ(position.IsKingAttackedAfterMove(from, to, mover), position.IsInCheck(mover));
                }
                position.TakeBackMove();
            }
        }
    }
}

TEST(MoveRules, CheckTable) {
    struct Case {
        std::string name;
        std::array<std::string_view, 10> rows;
        bool blackInCheck;
        bool redInCheck;
    };
    // In all but the first case the kings stand on different columns, so facing adds no check.
    // Pawns attack forward and sideways, never backward, so a red pawn above the black king and a
    // black pawn below the red king give no check.
    const std::vector<Case> cases = {
        {"a piece between the kings",
         {"....k....", ".........", ".........", ".........", "....P....", ".........", ".........", ".........",
          ".........", "....K...."},
         false,
         false},
        {"cannon over one screen",
         {"....k....", "....a....", ".........", ".........", "....C....", ".........", ".........", ".........",
          ".........", "...K....."},
         true,
         false},
        {"cannon over two screens",
         {"....k....", "....a....", "....e....", ".........", "....C....", ".........", ".........", ".........",
          ".........", "...K....."},
         false,
         false},
        {"cannon adjacent",
         {"....k....", "....C....", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         false,
         false},
        {"knight with an open leg",
         {"....k....", ".........", "...N.....", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         true,
         false},
        {"knight with a blocked leg",
         {"....k....", "...P.....", "...N.....", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         false,
         false},
        {"red pawn beside the black king",
         {".........", "...kP....", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", ".....K..."},
         true,
         false},
        {"red pawn below the black king",
         {".........", "....k....", "....P....", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         true,
         false},
        {"red pawn above the black king",
         {"....P....", "....k....", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         false,
         false},
        {"rook two cells above the black king",
         {"....R....", ".........", "....k....", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         true,
         false},
        {"rook behind a screen above the black king",
         {"....R....", "....a....", "....k....", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         false,
         false},
        {"cannon above the black king over a screen",
         {"....C....", "....a....", "....k....", ".........", ".........", ".........", ".........", ".........",
          ".........", "...K....."},
         true,
         false},
        {"black rook on the top row checks down the column",
         {"...kr....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          ".........", "....K...."},
         false,
         true},
        {"red king checked from below by a rook",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", "....K....",
          ".........", "....r...."},
         false,
         true},
        {"black pawn beside the red king",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "....Kp...", "........."},
         false,
         true},
        {"black pawn below the red king is harmless",
         {"...k.....", ".........", ".........", ".........", ".........", ".........", ".........", "....K....",
          "....p....", "........."},
         false,
         false},
    };
    for (const Case &c : cases) {
        CPosition position = SetUpPosition(c.rows);
        // Both sides are asked in every case, so a check reported for the wrong side fails too.
        EXPECT_EQ(position.IsInCheck(SIDE_BLACK), c.blackInCheck) << c.name;
        EXPECT_EQ(position.IsInCheck(SIDE_RED), c.redInCheck) << c.name;
    }
}

TEST(MoveRules, KingsFacingIsInvalidSetupButStillCheck) {
    CPosition position;
    Board board{};
    board.fill(EMPTY);
    board[4] = MakePieceCode(SIDE_BLACK, KING);
    board[85] = MakePieceCode(SIDE_RED, KING);
    // The kings face on column 4 with nothing between, so set-up is refused. The board is then
    // copied in and the piece lists rebuilt by hand, after which each king counts as checked by
    // the other.
    EXPECT_FALSE(position.SetupFromBoard(board));
    position.board = board;
    position.BuildPieceLists();
    EXPECT_TRUE(position.IsInCheck(SIDE_BLACK));
    EXPECT_TRUE(position.IsInCheck(SIDE_RED));
}

TEST(MoveRules, UncrossedPawnBesideCountsAsAttacker) {
    // Black pawn on 31 (row 3, not crossed); square 32 beside it holds a red rook.
    CPosition position = SetUpPosition({"...k.....", ".........", ".........", "....pR...", ".........", ".........",
                                        ".........", ".........", ".........", ".....K..."});
    EXPECT_TRUE(position.IsSquareAttacked(32, SIDE_BLACK));
    // So the attack test reaches beyond the movement rules for pawns.
    EXPECT_FALSE(position.IsPseudoLegalMove(31, 32, SIDE_BLACK));
}

TEST(MoveRules, NoKingMeansNoCheck) {
    CPosition position;
    // Clearing the black king from the initial board and rebuilding the lists leaves KingSquare at
    // OFF_BOARD; both check tests then answer false.
    position.board[4] = EMPTY;
    position.BuildPieceLists();
    EXPECT_EQ(position.KingSquare(SIDE_BLACK), OFF_BOARD);
    EXPECT_FALSE(position.IsInCheck(SIDE_BLACK));
    // The move is only named, not made; with no king the fast test still answers false.
    EXPECT_FALSE(position.IsKingAttackedAfterMove(64, 67, SIDE_BLACK));
}

TEST(MoveRules, FastCheckSkipsUnrelatedMoves) {
    // A rook gives check along the column, but the move that is tested (a pawn far away) touches no line of the
    // king, so the fast test answers false without looking.
    CPosition position = SetUpPosition({"....k....", ".........", ".........", ".........", ".........", ".........",
                                        "P...R....", ".........", ".........", "...K....."});
    ASSERT_TRUE(position.IsInCheck(SIDE_BLACK));
    position.MakeMove(MakeMoveCode(54, 45));
    // Black starts in check, outside the safe-king case the fast test is compared on, so false is
    // returned while the rook still checks.
    EXPECT_FALSE(position.IsKingAttackedAfterMove(54, 45, SIDE_BLACK));
    position.TakeBackMove();
    position.MakeMove(MakeMoveCode(58, 57));
    // The rook now steps off column 4, so the check is truly gone and false matches the board as
    // well.
    EXPECT_FALSE(position.IsKingAttackedAfterMove(58, 57, SIDE_BLACK));
}

} // namespace

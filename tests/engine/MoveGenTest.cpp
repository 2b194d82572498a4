/*
 * Tests the engine's staged generators and the move tables behind them. Each generator appends
 * packed entries to the current ply's list: a move code in the MOVE_MASK bits and a score from bit
 * 16 up. EntriesOf reads that list between listBounds[Ply()] and listBounds[Ply() + 1], and quiet
 * moves go after the captures in the same list. Fixed boards pin down scores and order, and random
 * games check that captures, quiet moves and evasions match the rules' pseudo-legal moves.
 */
#include "engine/Engine.h"
#include "engine/MoveTables.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace engine_test {

namespace {

std::vector<MoveListEntry> EntriesOf(const CEngine &e) {
    return {e.moveList.begin() + e.listBounds[e.Ply()], e.moveList.begin() + e.listBounds[e.Ply() + 1]};
}

// A multiset keeps duplicates, so a move generated twice fails the comparison.
std::multiset<MoveCode> MovesOf(const std::vector<MoveListEntry> &entries) {
    std::multiset<MoveCode> moves;
    for (MoveListEntry e : entries)
        moves.insert(e & MOVE_MASK);
    return moves;
}

int ScoreOf(MoveListEntry entry) {
    // A flag in bit 31 lands in the result too: 0x80000000 >> 16 is 32768.
    return static_cast<int>(entry >> 16);
}

TEST(MoveGenerators, InitialQuietMovesComeInTableOrderWithTheirScores) {
    auto e = MakeEngine();
    EXPECT_EQ(e->GenerateCaptures(), 2);
    std::vector<MoveListEntry> captures = EntriesOf(*e);
    // Cannons take the knights over their screens; a knight is worth less than a cannon, so the exchange scores
    // them: the defending rook takes back (600 - 650).
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0] & MOVE_MASK, MakeMoveCode(64, 1));
    EXPECT_EQ(captures[1] & MOVE_MASK, MakeMoveCode(70, 7));
    EXPECT_EQ(ScoreOf(captures[0]), 2048 - 50);
    EXPECT_EQ(e->GenerateQuietMoves(), 42);
    std::vector<MoveListEntry> all = EntriesOf(*e);
    ASSERT_EQ(all.size(), 44u);
    // The quiet entries stay in generation order, not score order: 81-72 at +131 comes before
    // 81-63 at +130 and is followed by another +131.
    const std::vector<std::pair<MoveCode, int>> first = {{MakeMoveCode(81, 72), 4096 + 131},
                                                         {MakeMoveCode(81, 63), 4096 + 130},
                                                         {MakeMoveCode(89, 80), 4096 + 131},
                                                         {MakeMoveCode(89, 71), 4096 + 130},
                                                         {MakeMoveCode(64, 73), 4096 + 99}};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(all[2 + i] & MOVE_MASK, first[i].first) << i;
        EXPECT_EQ(ScoreOf(all[2 + i]), first[i].second) << i;
    }
}

TEST(MoveTablesData, RookEntriesOfOneMoveDifferBySide) {
    const MoveTable &rooks = GetMoveTables()[TABLE_ROOK];
    // rooks.first[0] indexes square 0's first entry, here toward 9; the entry stores a
    // ready-packed quiet entry for each side, so the two scores can differ.
    const MoveTableEntry &e = rooks.entries[rooks.first[0]];
    ASSERT_EQ(e.target, 9);
    EXPECT_EQ(ScoreOf(e.blackQuiet), 4096 + 121 + 10); // forward for black
    EXPECT_EQ(ScoreOf(e.redQuiet), 4096 + 119);        // backward for red
}

class CaptureCases : public ::testing::Test {
protected:
    // Each test starts from a fresh engine.
    void SetUp() override { e = MakeEngine(); }
    std::vector<MoveListEntry> Captures(const std::array<std::string_view, 10> &rows, int side) {
        EXPECT_TRUE(SetUpBoard(*e, BoardFromRows(rows), side));
        e->GenerateCaptures();
        return EntriesOf(*e);
    }
    // Returns 0 when no entry in the list has the move.
    MoveListEntry Find(const std::vector<MoveListEntry> &list, int from, int to) {
        for (MoveListEntry entry : list)
            if ((entry & MOVE_MASK) == MakeMoveCode(from, to)) return entry;
        return 0;
    }
    std::unique_ptr<CEngine> e;
};

TEST_F(CaptureCases, RecaptureOnTheLastMovesSquareComesFirst) {
    auto rows = std::array<std::string_view, 10>{"r..k.....", ".........", ".........", "....p....", ".........",
                                                 ".........", ".....N...", ".........", ".........", "R...K...."};
    ASSERT_TRUE(SetUpBoard(*e, BoardFromRows(rows), SIDE_BLACK));
    // The move is made through MakeSearchMove, so the captures are generated a ply deeper, for
    // red, with this as the last move.
    ASSERT_TRUE(e->MakeSearchMove(MakeMoveCode(31, 40))); // black's pawn arrives where the red knight reaches
    e->GenerateCaptures();
    std::vector<MoveListEntry> list = EntriesOf(*e);
    MoveListEntry recapture = Find(list, 59, 40);
    ASSERT_NE(recapture, 0u);
    // Bit 31 marks the recapture on the square just moved to.
    EXPECT_NE(recapture & 0x80000000u, 0u);
    ASSERT_NE(Find(list, 81, 0), 0u); // the rook takes a rook: a high score, but no recapture
    // Because the mark is the top bit, it lifts the recapture above every unmarked entry in an
    // unsigned compare, including the rook's capture of a rook.
    EXPECT_EQ(*std::max_element(list.begin(), list.end()), recapture);
}

TEST_F(CaptureCases, KingTakesOnlyUndefendedPieces) {
    // Red king on 85; a black knight on 84 defended by the black rook on 3, and one on 86 undefended.
    auto list = Captures({"...r.k...", ".........", ".........", ".........", ".........", ".........", ".........",
                          ".........", ".........", "...nKn..."},
                         SIDE_RED);
    // The capture of the defended knight is left out, not just scored low.
    EXPECT_EQ(Find(list, 85, 84), 0u);
    EXPECT_NE(Find(list, 85, 86), 0u);
}

TEST_F(CaptureCases, PawnTakingARookScoresAsTakingACannon) {
    auto rows = std::array<std::string_view, 10>{"....k....", ".........", ".........", "...r.c...", "...P.P...",
                                                 ".........", ".........", ".........", ".........", "...K....."};
    auto list = Captures(rows, SIDE_RED);
    MoveListEntry takesRook = Find(list, 39, 30);
    MoveListEntry takesCannon = Find(list, 41, 32);
    ASSERT_NE(takesRook, 0u);
    ASSERT_NE(takesCannon, 0u);
    // Both squares have the same values in the tables, so the scores are equal.
    EXPECT_EQ(ScoreOf(takesRook), ScoreOf(takesCannon));
    const MoveTable &pawns = GetMoveTables()[TABLE_RED_PAWN];
    // The whole entry for the pawn's first target from 39, square 30, equals the CANNON slot of
    // redCapture, so taking the rook yields the cannon entry.
    EXPECT_EQ(takesRook, pawns.entries[pawns.first[39]].redCapture[CANNON]);
}

TEST_F(CaptureCases, EvasionsFromARookCheckBlockCaptureOrStepAside) {
    // The black rook on 4 checks the red king on 85 down column 4.
    auto rows = std::array<std::string_view, 10>{"...kr....", ".........", ".........", ".........", ".........",
                                                 ".........", "R........", "..C......", ".........", "...AKA..."};
    ASSERT_TRUE(SetUpBoard(*e, BoardFromRows(rows), SIDE_RED));
    ASSERT_TRUE(e->IsInCheck(SIDE_RED));
    e->GenerateEvasions();
    std::set<MoveCode> moves;
    for (MoveListEntry entry : EntriesOf(*e))
        moves.insert(entry & MOVE_MASK);
    std::set<MoveCode> expected = {MakeMoveCode(54, 58), MakeMoveCode(65, 67), MakeMoveCode(84, 76),
                                   MakeMoveCode(86, 76), MakeMoveCode(85, 76) /* no: still on the file */};
    // 85-76 is listed and then erased because the king's step to 76 stays on column 4, in the
    // rook's line. The rook block on 58, the cannon block on 67 and either advisor moving into 76
    // remain.
    expected.erase(MakeMoveCode(85, 76));
    EXPECT_EQ(moves, expected);
}

// Over positions from random games: the engine's captures and quiet moves are the rules' pseudo-legal moves
// (less king captures onto attacked squares), and its evasions the moves that leave the king safe.
TEST(MoveGenerators, AgreeWithTheRulesOverRandomGames) {
    auto e = MakeEngine();
    auto positions = RandomGamePositions(60, 160, 20240601);
    ASSERT_GT(positions.size(), 1000u);
    int evasionPositions = 0;
    for (const auto &position : positions) {
        LoadPosition(*e, *position);
        int side = e->sideToMove;
        int enemy = e->otherSide;
        std::multiset<MoveCode> expected;
        std::multiset<MoveCode> evasions;
        // The rules' moves are copied out first so that later generation cannot change the moves
        // being walked.
        int n = e->GeneratePseudoLegalMoves(side, 1);
        std::vector<MoveCode> pseudo;
        for (int i = 0; i < n; ++i)
            pseudo.push_back(e->moveList[i] & MOVE_MASK);
        for (MoveCode move : pseudo) {
            int from = MoveFrom(move), to = MoveTo(move);
            bool kingCapture = PieceTypeOf(e->board[from]) == KING && e->board[to] != EMPTY;
            // The reference for captures plus quiet moves is every pseudo-legal move except a king
            // capture onto a square the enemy attacks, as in KingTakesOnlyUndefendedPieces.
            if (!(kingCapture && e->IsSquareAttacked(to, enemy))) expected.insert(move);
            ASSERT_TRUE(e->MakeMove(move));
            bool safe = !e->IsInCheck(side);
            e->TakeBackMove();
            // The reference for evasions is the pseudo-legal moves after which the mover's king is
            // not in check.
            if (safe) evasions.insert(move);
        }
        e->listBounds[1] = 0;
        if (e->IsInCheck(side)) {
            ++evasionPositions;
            e->GenerateEvasions();
            EXPECT_EQ(MovesOf(EntriesOf(*e)), evasions);
        }
        // Captures come first in the list, so entries before this count must land on occupied
        // squares and the rest on empty ones.
        int captures = e->GenerateCaptures();
        for (MoveListEntry entry : EntriesOf(*e))
            EXPECT_TRUE(e->board[MoveTo(entry & MOVE_MASK)] != EMPTY);
        e->GenerateQuietMoves();
        std::vector<MoveListEntry> all = EntriesOf(*e);
        for (std::size_t i = captures; i < all.size(); ++i)
            EXPECT_EQ(e->board[MoveTo(all[i] & MOVE_MASK)], EMPTY);
        // Compared as multisets, so order is ignored but duplicates are not.
        ASSERT_EQ(MovesOf(all), expected);
    }
    // Guards that the evasion branch ran on enough positions.
    EXPECT_GT(evasionPositions, 20);
}

} // namespace

} // namespace engine_test

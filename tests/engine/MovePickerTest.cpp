/*
 * Tests the engine's move picker, which hands out one move per call. It uses NextMove, or
 * NextEvasion when the side to move is in check, advancing a stage and an index kept by the caller
 * and reading the hints from SetNodeMoveHints. PickerPerft counts leaf nodes through the picker
 * and is checked against fixed counts and against RulesPerft, which uses CPosition's pseudo-legal
 * list and a king test. Pick records one node's order for the ordering tests.
 */
#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace engine_test {

namespace {

uint64_t PickerPerft(CEngine &e, int depth) {
    if (depth == 0) return 1;
    bool inCheck = e.IsInCheck(e.sideToMove);
    e.SetNodeMoveHints(NO_MOVE, NO_MOVE, NO_MOVE);
    // stage and index live in this frame and start at 0, so each node's walk is independent of the
    // recursion below it.
    int stage = 0;
    int index = 0;
    uint64_t nodes = 0;
    for (;;) {
        MoveCode move = inCheck ? e.NextEvasion(stage, index) : e.NextMove(stage, index);
        if (move == NO_MOVE) break;
        // The mover is saved because MakeSearchMove hands the turn over. The picker's moves are
        // pseudo-legal, so a move that leaves the mover in check is unmade without being counted.
        int mover = e.sideToMove;
        EXPECT_TRUE(e.MakeSearchMove(move));
        if (!e.IsInCheck(mover)) nodes += PickerPerft(e, depth - 1);
        e.UnmakeSearchMove();
    }
    return nodes;
}

TEST(MovePicker, PerftFromTheInitialPositionCountsEveryLegalMoveOnce) {
    auto engine = MakeEngine();
    EXPECT_EQ(PickerPerft(*engine, 1), 44u);
    EXPECT_EQ(PickerPerft(*engine, 2), 1920u);
    EXPECT_EQ(PickerPerft(*engine, 3), 79666u);
}

// The same count through the rules' pseudo-legal moves and the own-king test.
uint64_t RulesPerft(CPosition &p, int depth) {
    if (depth == 0) return 1;
    // The list is copied because the recursive call regenerates list 1 over it.
    int n = p.GeneratePseudoLegalMoves(p.sideToMove, 1);
    std::vector<MoveCode> moves;
    for (int i = 0; i < n; ++i)
        moves.push_back(p.moveList[i] & MOVE_MASK);
    uint64_t nodes = 0;
    for (MoveCode move : moves) {
        int mover = p.sideToMove;
        p.MakeMove(move);
        // Sides are swapped by hand around MakeMove and TakeBackMove, as in the other rules tests.
        std::swap(p.sideToMove, p.otherSide);
        if (!p.IsInCheck(mover)) nodes += RulesPerft(p, depth - 1);
        p.TakeBackMove();
        std::swap(p.sideToMove, p.otherSide);
    }
    return nodes;
}

TEST(MovePicker, PerftAgreesWithTheRulesOverRandomGames) {
    auto engine = MakeEngine();
    auto positions = RandomGamePositions(12, 150, 77);
    int compared = 0;
    // Every fourth position is compared at depth 2; RulesPerft takes back each move and swap, so
    // the sampled position is left as it was.
    for (std::size_t i = 0; i < positions.size(); i += 4) {
        LoadPosition(*engine, *positions[i]);
        uint64_t expected = RulesPerft(*positions[i], 2);
        EXPECT_EQ(PickerPerft(*engine, 2), expected) << i;
        ++compared;
    }
    EXPECT_GT(compared, 50);
}

// Walks one node's picker with the given hash move and killers; returns the moves in the order given.
std::vector<MoveCode> Pick(CEngine &e, MoveCode hash, MoveCode killer1, MoveCode killer2) {
    e.SetNodeMoveHints(hash, killer1, killer2);
    bool inCheck = e.IsInCheck(e.sideToMove);
    int stage = 0;
    int index = 0;
    std::vector<MoveCode> moves;
    for (MoveCode m; (m = inCheck ? e.NextEvasion(stage, index) : e.NextMove(stage, index)) != NO_MOVE;)
        moves.push_back(m);
    return moves;
}

TEST(MovePicker, HashMoveFirstThenGoodCapturesThenKillersWithoutDuplicates) {
    auto e = MakeEngine();
    MoveCode hash = MakeMoveCode(64, 67);
    MoveCode k1 = MakeMoveCode(82, 65);
    MoveCode k2 = MakeMoveCode(81, 80); // not pseudo-legal: skipped
    std::vector<MoveCode> moves = Pick(*e, hash, k1, k2);
    ASSERT_EQ(moves.size(), 44u);
    EXPECT_EQ(moves[0], hash);
    EXPECT_EQ(moves[1], k1); // the two cannon captures lose material, so they wait for the quiet moves
    // 44 distinct moves means the hash move and killer are not handed out again by later stages.
    EXPECT_EQ(std::set<MoveCode>(moves.begin(), moves.end()).size(), 44u);

    // A hash move that is not pseudo-legal is not returned.
    moves = Pick(*e, MakeMoveCode(81, 54), NO_MOVE, NO_MOVE);
    EXPECT_EQ(moves.size(), 44u);
    EXPECT_NE(moves[0], MakeMoveCode(81, 54));
}

TEST(MovePicker, FirstQuietMoveIsTheBestPositiveHistoryScore) {
    auto e = MakeEngine();
    MoveCode favourite = MakeMoveCode(89, 71);
    MoveCode second = MakeMoveCode(56, 47);
    e->AddHistoryScore(SIDE_RED, favourite, 500);
    e->AddHistoryScore(SIDE_RED, second, 300);
    e->AddHistoryScore(SIDE_BLACK, MakeMoveCode(62, 53), 900); // black's table is not read for red
    std::vector<MoveCode> moves = Pick(*e, NO_MOVE, NO_MOVE, NO_MOVE);
    ASSERT_EQ(moves.size(), 44u);
    // With no hash move or killers, and both initial captures losing material, the quiet moves
    // lead, highest red history score first.
    EXPECT_EQ(moves[0], favourite);
    EXPECT_EQ(moves[1], second);
}

TEST(MovePicker, EvasionHashMoveOnlyWhenItIsAnEvasion) {
    auto e = MakeEngine();
    Board board = BoardFromRows({"...kr....", ".........", ".........", ".........", ".........", ".........",
                                 "R........", "..C......", ".........", "...AKA..."});
    ASSERT_TRUE(SetUpBoard(*e, board, SIDE_RED));
    std::vector<MoveCode> plain = Pick(*e, NO_MOVE, NO_MOVE, NO_MOVE);
    ASSERT_EQ(plain.size(), 4u);
    // 86-76 is one of the four evasions, so it leads and is not given again; 54-45 is not an
    // evasion, so the picker ignores it and the order is unchanged.
    std::vector<MoveCode> withHash = Pick(*e, MakeMoveCode(86, 76), NO_MOVE, NO_MOVE);
    ASSERT_EQ(withHash.size(), 4u);
    EXPECT_EQ(withHash[0], MakeMoveCode(86, 76));
    std::vector<MoveCode> notEvasion = Pick(*e, MakeMoveCode(54, 45), NO_MOVE, NO_MOVE);
    EXPECT_EQ(notEvasion, plain);
}

} // namespace

} // namespace engine_test

/*
 * Checks how GenerateLegalMoves filters moves. It covers the repetition rules in strict and
 * non-strict mode, a capture that cuts the repetition walk, king captures and self-checks, and its
 * limits on history room and list index. Play replays moves and keeps lastEntry level with
 * currentEntry, so each move becomes history; HasMove regenerates list 1 for the side to move and
 * searches it. Some tests then write history entries or counters directly to see how generation
 * reacts.
 */
#include "engine/Position.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A failed set-up only fails the test; the position is returned as it stands.
CPosition PositionFrom(const std::array<std::string_view, 10> &rows) {
    CPosition position;
    EXPECT_TRUE(position.SetupFromBoard(detail::BoardFromRows(rows))) << "test board is not a valid set-up";
    return position;
}

// Makes the moves as played, swapping the side to move after each.
void Play(CPosition &position, const std::vector<MoveCode> &moves) {
    for (MoveCode move : moves) {
        ASSERT_TRUE(position.MakeMove(move));
        // With lastEntry equal to currentEntry, the played moves are the whole history, with no
        // redo tail beyond them.
        position.lastEntry = position.currentEntry;
        std::swap(position.sideToMove, position.otherSide);
    }
}

bool HasMove(CPosition &position, MoveCode move, int strict) {
    // List 1 is rewritten on every call and starts at index 0, so moveList[0] up to count holds
    // the candidates.
    int count = position.GenerateLegalMoves(position.sideToMove, 1, strict);
    for (int i = 0; i < count; ++i)
        if (position.moveList[i] == move) return true;
    return false;
}

// One four-move cycle brings the start position back once, so after two cycles the cycle's first
// move would reach its position a third time.
std::vector<MoveCode> Repeat(const std::vector<MoveCode> &cycle, int times) {
    std::vector<MoveCode> moves;
    for (int i = 0; i < times; ++i)
        moves.insert(moves.end(), cycle.begin(), cycle.end());
    return moves;
}

// Red rook shuffle; neither side in check.
const std::array<std::string_view, 10> QUIET = {"....k...r", ".........", ".........", ".........", ".........",
                                                ".........", ".........", ".........", ".........", "R..K....."};
const std::vector<MoveCode> QUIET_CYCLE = {M(81, 72), M(8, 17), M(72, 81), M(17, 8)};

// Red is in check from the black knight on 65; the red knight 67-74 blocks its leg and uncovers the rook on 76
// against the black king. Black answers with king moves, and red's knight goes back.
const std::array<std::string_view, 10> CHECKED = {"....k....", ".........", ".........", ".........", ".........",
                                                  ".........", ".........", "..n.N....", "....R....", "...K....."};
const std::vector<MoveCode> CHECKED_CYCLE = {M(67, 74), M(4, 5), M(74, 67), M(5, 4)};
// The same without the black knight: red is not in check before its discovered check.
const std::array<std::string_view, 10> UNCHECKED = {"....k....", ".........", ".........", ".........", ".........",
                                                    ".........", ".........", "....N....", "....R....", "...K....."};

// Red's king shuffles while a black rook checks it from two squares.
const std::array<std::string_view, 10> KING_CHASED = {".....k...", ".........", ".........", "...r.....", ".........",
                                                      ".........", ".........", ".........", ".........", "...K....."};
const std::vector<MoveCode> KING_CHASED_CYCLE = {M(84, 85), M(30, 31), M(85, 84), M(31, 30)};

// Red's king uncovers a cannon check on the black king by stepping aside.
const std::array<std::string_view, 10> KING_UNCOVERS = {"r...k....", ".........", ".........", ".........",
                                                        "....p....", ".........", ".........", ".........",
                                                        "....K....", "....C...."};
const std::vector<MoveCode> KING_UNCOVERS_CYCLE = {M(76, 75), M(0, 1), M(75, 76), M(1, 0)};

TEST(LegalMoves, RepetitionRuleTable) {
    struct Case {
        std::string name;
        std::array<std::string_view, 10> rows;
        std::vector<MoveCode> history;
        MoveCode candidate;
        bool nonStrict;
        bool strict;
    };
    // Across the rows, a quiet move is refused at its position's third occurrence in both modes. A
    // checking move under strict 1 is refused once it has been played before; under strict 0 it is
    // refused at its third occurrence, or at its fourth when the mover was in check. A king in
    // check may repeat, and a king move that only uncovers check goes by the quiet rule.
    const std::vector<Case> cases = {
        {"quiet move, second occurrence", QUIET, Repeat(QUIET_CYCLE, 1), M(81, 72), true, true},
        {"quiet move, third occurrence", QUIET, Repeat(QUIET_CYCLE, 2), M(81, 72), false, false},
        {"the other quiet moves stay", QUIET, Repeat(QUIET_CYCLE, 2), M(81, 63), true, true},
        {"black's quiet move to a third occurrence", QUIET,
         [] {
             // Two cycles plus red's first move again, so black's reply is the candidate that
             // would repeat a third time.
             auto moves = Repeat(QUIET_CYCLE, 2);
             moves.push_back(M(81, 72));
             return moves;
         }(),
         M(8, 17), false, false},
        {"checking move out of check, once before", CHECKED, Repeat(CHECKED_CYCLE, 1), M(67, 74), true, false},
        {"checking move out of check, twice before", CHECKED, Repeat(CHECKED_CYCLE, 2), M(67, 74), true, false},
        {"checking move out of check, three times before", CHECKED, Repeat(CHECKED_CYCLE, 3), M(67, 74), false, false},
        {"checking move, first time", UNCHECKED, {}, M(67, 74), true, true},
        {"checking move not in check, once before", UNCHECKED, Repeat(CHECKED_CYCLE, 1), M(67, 74), true, false},
        {"checking move not in check, twice before", UNCHECKED, Repeat(CHECKED_CYCLE, 2), M(67, 74), false, false},
        {"black's checking rook move, once before",
         KING_CHASED,
         {M(84, 85), M(30, 31), M(85, 84)},
         M(31, 30),
         true,
         false},
        {"king in check repeats a third time", KING_CHASED, Repeat(KING_CHASED_CYCLE, 2), M(84, 85), true, true},
        {"king move uncovering check is exempt, once before", KING_UNCOVERS, Repeat(KING_UNCOVERS_CYCLE, 1), M(76, 75),
         true, true},
        {"king move uncovering check, third occurrence", KING_UNCOVERS, Repeat(KING_UNCOVERS_CYCLE, 2), M(76, 75),
         false, false},
    };
    for (const Case &c : cases) {
        CPosition position = PositionFrom(c.rows);
        Play(position, c.history);
        // Both modes are asked of the same position; HasMove leaves the history as Play made it.
        EXPECT_EQ(HasMove(position, c.candidate, 0), c.nonStrict) << c.name << " (non-strict)";
        EXPECT_EQ(HasMove(position, c.candidate, 1), c.strict) << c.name << " (strict)";
    }
}

TEST(LegalMoves, CaptureEndsTheRepetitionWalk) {
    CPosition position = PositionFrom(QUIET);
    Play(position, Repeat(QUIET_CYCLE, 2));
    ASSERT_FALSE(HasMove(position, M(81, 72), 0));
    // An entry marked as a capture in the middle of the cycles hides everything before it.
    position.history[3].capturedPiece = MakePieceCode(SIDE_BLACK, PAWN);
    EXPECT_TRUE(HasMove(position, M(81, 72), 0));
    position.history[3].capturedPiece = EMPTY;
    // With the mark on history[6] the walk sees only the last move, so strict mode keeps the
    // candidate too.
    position.history[6].capturedPiece = MakePieceCode(SIDE_BLACK, PAWN);
    EXPECT_TRUE(HasMove(position, M(81, 72), 1));
}

TEST(LegalMoves, SafeMovesIgnoreOnlyTheRepetitionRules) {
    CPosition position = PositionFrom(QUIET);
    Play(position, Repeat(QUIET_CYCLE, 2));
    // The strict list lacks the repeating rook move, while the safe list from the same position is
    // one longer and holds it, so repetition is the only difference in count.
    int legal = position.GenerateLegalMoves(SIDE_RED, 1, 1);
    int safe = position.GenerateSafeMoves(SIDE_RED, 1);
    EXPECT_EQ(safe, legal + 1);
    EXPECT_TRUE(std::find(position.moveList.begin(), position.moveList.begin() + safe, M(81, 72)) !=
                position.moveList.begin() + safe);
}

TEST(LegalMoves, EveryMoveRepeatingLeavesNoMove) {
    // Red's king can go to 85 only (75 lies on the black rook's row); after two rounds that repeats a third time.
    CPosition position = PositionFrom({".....k...", ".........", ".........", ".........", ".........", ".........",
                                       ".........", ".........", "r........", "...K....."});
    // There is one move before the cycles; after them that move would repeat a third time, so the
    // list is empty.
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 0), 1);
    Play(position, Repeat({M(84, 85), M(72, 73), M(85, 84), M(73, 72)}, 2));
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 0), 0);
}

TEST(LegalMoves, KingCapturesAndSelfChecksAreDropped) {
    // Black to move could take the red king with the rook (the red side left it attacked), and its own king is
    // pinned by the facing rule: the pawn between the kings may not move sideways.
    CPosition position = PositionFrom({"....k....", ".........", ".........", ".........", ".........", "....p....",
                                       ".........", ".........", ".........", "...rK...."});
    // PositionFrom does not set the side fields, so black's turn is set here.
    position.sideToMove = SIDE_BLACK;
    position.otherSide = SIDE_RED;
    int count = position.GenerateLegalMoves(SIDE_BLACK, 1, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(position.moveList[i], M(84, 85));
        EXPECT_NE(position.moveList[i], M(49, 48));
        EXPECT_NE(position.moveList[i], M(49, 50));
    }
    // The pawn's forward step keeps it between the kings on their column, so it stays in the list.
    EXPECT_TRUE(HasMove(position, M(49, 58), 0));
}

TEST(LegalMoves, RedoTailSurvivesGeneration) {
    CPosition position;
    Play(position, {M(64, 67), M(19, 22), M(88, 69)});
    std::vector<HistoryEntry> tail(position.history.begin(), position.history.begin() + 3);
    for (int i = 0; i < 3; ++i) {
        position.TakeBackMove();
        std::swap(position.sideToMove, position.otherSide);
    }
    // Generating must leave the redo tail alone: its first entry still matches the copy, and all
    // three moves can be redone, ending with the red knight on 69.
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 0), 44);
    EXPECT_EQ(position.history[0].move, tail[0].move);
    EXPECT_EQ(position.history[0].positionKeyBefore, tail[0].positionKeyBefore);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(position.RedoMove(), 1);
    EXPECT_EQ(position.history[2].move, M(88, 69));
    EXPECT_EQ(position.board[69] & PIECE_LOW_BITS, MakePieceCode(SIDE_RED, KNIGHT));
}

TEST(LegalMoves, FullHistoryGivesNoMovesAndWritesNothing) {
    CPosition position;
    position.currentEntry = HISTORY_SIZE;
    position.lastEntry = HISTORY_SIZE;
    // With no free history slot the call returns 0 and listBounds[2] is 0, so list 1 holds
    // nothing.
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 0), 0);
    EXPECT_EQ(position.listBounds[2], 0);
    position.currentEntry = HISTORY_SIZE - 1;
    // One free slot is enough for all 44 moves.
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, 1, 0), 44);
}

TEST(LegalMoves, ListBeyondTheBoundsIsRefused) {
    CPosition position;
    // Generating list 1 writes listBounds[2] and [3] (see MoveRulesTest), so list n needs index n
    // + 2. That makes LIST_BOUND_COUNT - 3 the last list that fits, while legal generation at
    // LIST_BOUND_COUNT - 2 and a negative list both give 0.
    EXPECT_EQ(position.GenerateLegalMoves(SIDE_RED, LIST_BOUND_COUNT - 2, 0), 0);
    EXPECT_EQ(position.GeneratePseudoLegalMoves(SIDE_RED, -1), 0);
    EXPECT_EQ(position.GeneratePseudoLegalMoves(SIDE_RED, LIST_BOUND_COUNT - 3), 44);
}

} // namespace

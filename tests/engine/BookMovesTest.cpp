#include "engine/OpeningBook.h"
#include "engine/Position.h"
#include "engine/PositionKeys.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A book holding the given keys for the given sides.
COpeningBook BookOf(std::vector<std::pair<PositionKey, uint16_t>> keys) {
    std::vector<BookEntry> entries;
    for (auto [key, flags] : keys)
        entries.push_back({static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), flags});
    std::sort(entries.begin(), entries.end(), [](const BookEntry &a, const BookEntry &b) {
        return COpeningBook::KeyLess(a.keyLow, a.keyHigh, b.keyLow, b.keyHigh);
    });
    COpeningBook book;
    EXPECT_TRUE(book.SetEntries(entries));
    return book;
}

// The PositionKey after the moves from a position (the initial setup by default).
PositionKey KeyAfter(CPosition position, const std::vector<MoveCode> &moves) {
    for (MoveCode move : moves)
        position.MakeMove(move);
    return position.positionKey;
}

PositionKey KeyAfter(const std::vector<MoveCode> &moves) {
    return KeyAfter(CPosition(), moves);
}

std::vector<MoveCode> BookMoves(CPosition &position, int mirror, const COpeningBook &book) {
    int count = position.GenerateBookMoves(position.sideToMove, 1, mirror, book);
    return std::vector<MoveCode>(position.moveList.begin(), position.moveList.begin() + count);
}

void PlayLine(CPosition &position, const std::vector<MoveCode> &moves) {
    for (MoveCode move : moves) {
        ASSERT_TRUE(position.MakeMove(move));
        position.lastEntry = position.currentEntry;
        std::swap(position.sideToMove, position.otherSide);
    }
}

TEST(BookMoves, MirroredBoardIsAcceptedOnRequest) {
    COpeningBook book = BookOf({{KeyAfter({M(64, 67)}), BOOK_FOR_RED}});
    CPosition position;
    EXPECT_EQ(BookMoves(position, 0, book), std::vector<MoveCode>{M(64, 67)});
    EXPECT_EQ(BookMoves(position, 1, book), (std::vector<MoveCode>{M(64, 67), M(70, 67)}));
    // The entry is for red only.
    position.sideToMove = SIDE_BLACK;
    position.otherSide = SIDE_RED;
    EXPECT_TRUE(BookMoves(position, 0, COpeningBook()).empty());
    EXPECT_EQ(position.positionKey, theInitialKey);
}

TEST(BookMoves, PieceGoingBackIsDroppedFromTheFourthPly) {
    // Ply 3: the cannon goes back to 64 (allowed in the first three plies).
    std::vector<MoveCode> early = {M(64, 67), M(19, 22)};
    // Ply 5: the same return after two more moves is dropped.
    std::vector<MoveCode> late = {M(64, 67), M(1, 20), M(88, 69), M(19, 22)};
    PositionKey earlyBack = KeyAfter({M(64, 67), M(19, 22), M(67, 64)});
    PositionKey lateBack = KeyAfter({M(64, 67), M(1, 20), M(88, 69), M(19, 22), M(67, 64)});
    PositionKey lateOther = KeyAfter({M(64, 67), M(1, 20), M(88, 69), M(19, 22), M(67, 65)});
    COpeningBook book = BookOf({{earlyBack, BOOK_FOR_RED}, {lateBack, BOOK_FOR_RED}, {lateOther, BOOK_FOR_RED}});

    CPosition first;
    PlayLine(first, early);
    EXPECT_EQ(BookMoves(first, 0, book), std::vector<MoveCode>{M(67, 64)});
    CPosition second;
    PlayLine(second, late);
    EXPECT_EQ(BookMoves(second, 0, book), std::vector<MoveCode>{M(67, 65)});
}

TEST(BookMoves, ThirdOccurrenceIsDropped) {
    // A twelve-ply cycle in which the first rook's return lies more than nine plies back, so only the
    // repetition rule can drop its move.
    CPosition position;
    ASSERT_TRUE(position.SetupFromBoard(
        detail::BoardFromRows({"..r..k...", ".........", ".........", ".........", ".........", ".........",
                               ".........", ".........", ".........", "R..K....R"})));
    std::vector<MoveCode> cycle = {M(81, 72), M(2, 11), M(72, 81), M(11, 2), M(89, 80), M(2, 11),
                                   M(80, 89), M(11, 2), M(89, 80), M(2, 11), M(80, 89), M(11, 2)};
    COpeningBook book = BookOf({{KeyAfter(position, {M(81, 72)}), BOOK_FOR_RED}});
    EXPECT_EQ(BookMoves(position, 0, book), std::vector<MoveCode>{M(81, 72)});
    PlayLine(position, cycle);
    EXPECT_EQ(BookMoves(position, 0, book), std::vector<MoveCode>{M(81, 72)});
    PlayLine(position, cycle);
    EXPECT_TRUE(BookMoves(position, 0, book).empty());
}

TEST(BookMoves, DamagedBookCannotLeadIntoSelfCheck) {
    // Only the red rook stands between the kings: moving it off the column exposes the red king.
    CPosition position;
    ASSERT_TRUE(position.SetupFromBoard(
        detail::BoardFromRows({"....k....", ".........", ".........", ".........", "....R....", ".........",
                               ".........", ".........", ".........", "....K...."})));
    CPosition aside = position;
    aside.MakeMove(M(40, 39));
    CPosition along = position;
    along.MakeMove(M(40, 31));
    COpeningBook book = BookOf({{aside.positionKey, BOOK_FOR_RED}, {along.positionKey, BOOK_FOR_RED}});
    EXPECT_EQ(BookMoves(position, 0, book), std::vector<MoveCode>{M(40, 31)});
}

TEST(BookMoves, FullHistoryGivesNoMoves) {
    COpeningBook book = BookOf({{KeyAfter({M(64, 67)}), BOOK_FOR_RED}});
    CPosition position;
    position.currentEntry = HISTORY_SIZE;
    position.lastEntry = HISTORY_SIZE;
    EXPECT_TRUE(BookMoves(position, 1, book).empty());
}

} // namespace

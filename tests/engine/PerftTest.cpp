/*
 * Counts the leaf positions of the legal-move tree from the initial setup to depths 1 to 4 and
 * compares them with fixed totals. This checks move generation, MakeMove and TakeBackMove
 * together.
 */
#include "engine/Position.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Legal-move leaf count. Each ply uses its own move list, so the lists of the plies above stay intact.
uint64_t Perft(CPosition &position, int depth, int list) {
    int side = position.sideToMove;
    position.GenerateLegalMoves(side, list, 0);
    int begin = position.listBounds[list];
    int end = position.listBounds[list + 1];
    // At depth 1 the moves are counted without being made, so depth must be at least 1.
    if (depth == 1) return static_cast<uint64_t>(end - begin);
    uint64_t nodes = 0;
    for (int index = begin; index < end; ++index) {
        position.MakeMove(position.moveList[index] & MOVE_MASK);
        // MakeMove does not switch sides, so the side words are swapped for the child and swapped
        // back before TakeBackMove.
        std::swap(position.sideToMove, position.otherSide);
        nodes += Perft(position, depth - 1, list + 1);
        std::swap(position.sideToMove, position.otherSide);
        position.TakeBackMove();
    }
    return nodes;
}

TEST(Perft, InitialPositionDepthsOneToFour) {
    CPosition position;
    const uint64_t expected[] = {44, 1920, 79666, 3290240};
    for (int depth = 1; depth <= 4; ++depth)
        EXPECT_EQ(Perft(position, depth, 1), expected[depth - 1]) << "depth " << depth;
}

} // namespace

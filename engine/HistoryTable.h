#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// History scores are indexed by MoveCode, which stays below this.
constexpr int HISTORY_TABLE_SIZE = 11520;

// The history scores of the move ordering: for each side, a score by MoveCode that grows each time the move
// proves best or causes a cut-off. (The position's own `history` is its record of plies.)
class CHistoryTable {
public:
    using Scores = std::array<uint32_t, HISTORY_TABLE_SIZE>;

    // Every score 0, and no earlier root.
    void Clear();
    // Adds to the score of a move of `side`, saturating instead of wrapping.
    void Add(int side, MoveCode move, uint32_t amount);
    // At the start of a search whose root is history entry `rootEntry`: when it is the previous search's root or
    // up to two plies before it, the scores are kept, shrunk; otherwise they are cleared.
    void Age(int rootEntry);
    // The scores of the moves of `side`.
    const Scores &Of(int side) const { return scores[side == SIDE_RED ? 0 : 1]; }
    // Root of the previous search; -1 when none.
    int LastRootEntry() const { return lastRootEntry; }
    void SetLastRootEntry(int entry) { lastRootEntry = entry; }

private:
    // Red movers first, black movers second.
    std::array<Scores, 2> scores{};
    int lastRootEntry = -1;
};

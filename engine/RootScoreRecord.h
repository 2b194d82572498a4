#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// The completed score of each search by its root's history entry, with the root's position key, so that the
// thinking pane can show the score of the last search for the same side at an earlier position of the game's
// current line (not of a line left by taking moves back).
class CRootScoreRecord {
public:
    // Forgets every score (a new game).
    void Clear() { keys.fill(0); }
    // The search from the position with `key` at history entry `entry` ended with `score`.
    void Remember(int entry, PositionKey key, int32_t score);
    // The score remembered last, from `entry` back, for the same side to move at a position of the line that
    // `history` records before `entry`; false when there is none.
    bool FindPrevious(const std::array<HistoryEntry, HISTORY_SIZE> &history, int entry, int32_t &score) const;

private:
    std::array<int32_t, HISTORY_SIZE> scores{};
    // 0: none.
    std::array<PositionKey, HISTORY_SIZE> keys{};
};

/*
 * Keeps one score and key per history entry, and looks back for an entry whose stored key still
 * matches the current history.
 */
#include "engine/RootScoreRecord.h"

#include <algorithm>
#include <cstddef>

void CRootScoreRecord::Remember(int entry, PositionKey key, int32_t score) {
    if (entry < 0 || entry >= HISTORY_SIZE) return;
    scores[static_cast<std::size_t>(entry)] = score;
    keys[static_cast<std::size_t>(entry)] = key;
}

bool CRootScoreRecord::FindPrevious(const std::array<HistoryEntry, HISTORY_SIZE> &history, int entry,
                                    int32_t &score) const {
    // Stepping by two from entry minus two keeps the same side to move; entry 7 checks 5, 3 and 1.
    for (int e = std::min(entry, HISTORY_SIZE) - 2; e >= 0; e -= 2) {
        const auto index = static_cast<std::size_t>(e);
        if (keys[index] != 0 && keys[index] == history[index].positionKeyBefore) {
            score = scores[index];
            return true;
        }
    }
    return false;
}

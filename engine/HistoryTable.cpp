/*
 * Keeps a history score per side and move code; Add saturates scores, while Age either shrinks
 * every score or clears them, depending on how far the new root lies from the previous one.
 */
#include "engine/HistoryTable.h"

void CHistoryTable::Clear() {
    for (Scores &table : scores)
        table.fill(0);
    lastRootEntry = -1;
}

void CHistoryTable::Add(int side, MoveCode move, uint32_t amount) {
    const uint32_t index = move & MOVE_MASK;
    if (index >= HISTORY_TABLE_SIZE) return;
    uint32_t &score = scores[side == SIDE_RED ? 0 : 1][index];
    score = score > UINT32_MAX - amount ? UINT32_MAX : score + amount;
}

void CHistoryTable::Age(int rootEntry) {
    if (lastRootEntry < 0) return;
    const int behind = lastRootEntry - rootEntry;
    // A new root equal to the previous one or up to two entries before it keeps the scores,
    // shifted right by 8 (1000 becomes 3).
    if (behind >= 0 && behind <= 2) {
        for (Scores &table : scores)
            for (uint32_t &score : table)
                score >>= 8;
        lastRootEntry = rootEntry;
    } else {
        Clear();
    }
}

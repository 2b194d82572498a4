#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// The killer moves of the move ordering: per ply, the last two quiet moves that proved best or caused a cut-off
// there, tried right after the good captures.
class CKillerTable {
public:
    CKillerTable() { Clear(); }

    void Clear() {
        first.fill(NO_MOVE);
        second.fill(NO_MOVE);
    }
    MoveCode First(uint32_t ply) const { return first[ply]; }
    MoveCode Second(uint32_t ply) const { return second[ply]; }
    // `move` becomes the first killer of `ply`, the first one the second (unless `move` is the first already).
    void Add(uint32_t ply, MoveCode move) {
        if (first[ply] == move) return;
        second[ply] = first[ply];
        first[ply] = move;
    }
    void Set(uint32_t ply, MoveCode firstMove, MoveCode secondMove) {
        first[ply] = firstMove;
        second[ply] = secondMove;
    }

private:
    std::array<MoveCode, MAX_PLY> first{};
    std::array<MoveCode, MAX_PLY> second{};
};

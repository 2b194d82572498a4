#pragma once

#include "engine/Types.h"

#include <array>
#include <bit>
#include <cstdint>

// The occupied squares of a board as one 90-bit set (bit s for square s), with the lines from every square, so
// that the first piece along a line is found by a bit scan instead of a walk.

using Occupancy = unsigned __int128;

constexpr Occupancy SquareBit(int square) {
    return static_cast<Occupancy>(1) << square;
}

inline bool IsEmptySet(Occupancy set) {
    return set == 0;
}

// The lowest and the highest square of a non-empty set.
inline int LowestSquare(Occupancy set) {
    const auto low = static_cast<uint64_t>(set);
    return low ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<uint64_t>(set >> 64));
}

inline int HighestSquare(Occupancy set) {
    const auto high = static_cast<uint64_t>(set >> 64);
    return high ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<uint64_t>(set));
}

inline int SquareCount(Occupancy set) {
    return std::popcount(static_cast<uint64_t>(set)) + std::popcount(static_cast<uint64_t>(set >> 64));
}

// Line directions in the order of the move tables' rays: down (+9), left (-1), right (+1), up (-9).
enum LineDirection : int { LINE_DOWN = 0, LINE_LEFT, LINE_RIGHT, LINE_UP, LINE_COUNT };

constexpr std::array<int, LINE_COUNT> LINE_STEPS = {9, -1, 1, -9};

// Down and right run toward higher squares: the nearest square of a set on them is its lowest.
constexpr bool RunsUp(int direction) {
    return direction == LINE_DOWN || direction == LINE_RIGHT;
}

inline int NearestSquare(Occupancy set, int direction) {
    return RunsUp(direction) ? LowestSquare(set) : HighestSquare(set);
}

// By square and direction: the squares beyond the square to the edge of the board.
using LineTable = std::array<std::array<Occupancy, LINE_COUNT>, BOARD_SIZE>;

inline constexpr LineTable LINES = [] {
    LineTable table{};
    for (int square = 0; square < BOARD_SIZE; ++square) {
        for (int d = 0; d < LINE_COUNT; ++d) {
            const int step = LINE_STEPS[d];
            Occupancy set = 0;
            for (int s = square + step; s >= 0 && s < BOARD_SIZE; s += step) {
                if ((step == 1 || step == -1) && SquareRow(s) != SquareRow(square)) break;
                set |= SquareBit(s);
            }
            table[square][d] = set;
        }
    }
    return table;
}();

// The occupied squares of a board.
inline Occupancy OccupancyOf(const Board &board) {
    Occupancy set = 0;
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (board[square] != EMPTY) set |= SquareBit(square);
    return set;
}

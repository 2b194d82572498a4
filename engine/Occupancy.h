#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// Row and column occupancy masks: bit `column` of a row's mask and bit `row` of a column's mask are set when the
// square holds a piece. The first and second piece along a line are then bit scans instead of walks over cells.

// A square's row and column with its bit in each of their masks.
struct SquareLines {
    uint8_t row = 0;
    uint8_t column = 0;
    uint16_t rowBit = 0;
    uint16_t columnBit = 0;
    uint16_t spare = 0;
};

inline constexpr std::array<SquareLines, BOARD_SIZE> SQUARE_LINES = [] {
    std::array<SquareLines, BOARD_SIZE> table{};
    for (int square = 0; square < BOARD_SIZE; ++square) {
        const int row = SquareRow(square);
        const int column = SquareColumn(square);
        table[square] = {static_cast<uint8_t>(row), static_cast<uint8_t>(column), static_cast<uint16_t>(1u << column),
                         static_cast<uint16_t>(1u << row), 0};
    }
    return table;
}();

// The lowest and the highest set bit of a mask that is not 0.
inline int LowestBit(uint32_t mask) {
    return __builtin_ctz(mask);
}

inline int HighestBit(uint32_t mask) {
    return 31 - __builtin_clz(mask);
}

// The bits below bit n.
constexpr uint32_t BitsBelow(int n) {
    return (1u << n) - 1;
}

// The empty cells of a line from its cell `at` toward its higher cells (up to cell `last`) or toward its lower
// ones, from the line's mask: a stop bit just past the line's end, or just before its start, stands for the edge.
template <bool HIGHER> [[gnu::always_inline]] inline int EmptyRun(uint32_t mask, int at, int last) {
    if constexpr (HIGHER) return LowestBit(mask >> (at + 1) | 1u << (last - at));
    return at - HighestBit((mask & BitsBelow(at)) << 1 | 1u);
}

// The rays of a rook or cannon on `square` in the move tables' order (down, left, right, up; 17 entries a square,
// each ray's entries nearest first). For each ray that has a first piece (SECOND false) or a second piece beyond a
// first one (SECOND true): visit(index of that piece's entry, its square); a true answer ends the walk and is
// returned.
template <bool SECOND, typename Visit>
bool VisitRayPieces(uint32_t rowMask, uint32_t columnMask, int square, Visit &&visit) {
    const int row = SQUARE_LINES[square].row;
    const int column = SQUARE_LINES[square].column;
    uint32_t down = columnMask >> (row + 1);
    if (SECOND) down &= down - 1;
    if (down) {
        const int distance = LowestBit(down) + 1;
        if (visit(distance - 1, square + BOARD_COLUMNS * distance)) return true;
    }
    uint32_t left = rowMask & BitsBelow(column);
    if (SECOND && left) left ^= 1u << HighestBit(left);
    if (left) {
        const int c = HighestBit(left);
        if (visit(8 - row + column - c, square - column + c)) return true;
    }
    uint32_t right = rowMask >> (column + 1);
    if (SECOND) right &= right - 1;
    if (right) {
        const int distance = LowestBit(right) + 1;
        if (visit(8 - row + column + distance, square + distance)) return true;
    }
    uint32_t up = columnMask & BitsBelow(row);
    if (SECOND && up) up ^= 1u << HighestBit(up);
    if (up) {
        const int r = HighestBit(up);
        if (visit(16 - r, r * BOARD_COLUMNS + column)) return true;
    }
    return false;
}

// The same rays' empty squares before their first piece: visit(index of the ray's first entry, count).
template <typename Visit> void VisitRayRuns(uint32_t rowMask, uint32_t columnMask, int square, Visit &&visit) {
    const int row = SQUARE_LINES[square].row;
    const int column = SQUARE_LINES[square].column;
    visit(0, EmptyRun<true>(columnMask, row, 9));
    visit(9 - row, EmptyRun<false>(rowMask, column, 0));
    visit(9 - row + column, EmptyRun<true>(rowMask, column, 8));
    visit(17 - row, EmptyRun<false>(columnMask, row, 0));
}

// Whether a stepping piece of TYPE (knight, pawn, elephant, advisor or king) of SIDE on `square` finds a piece of
// `rows` (one side's row masks, rows[-2] to rows[11] readable) on a square that one of its moves reaches, legs,
// eyes and the river aside: when not, none of its moves captures.
template <int TYPE, int SIDE> bool ReachesAnyOf(const uint16_t *rows, int square) {
    const int row = SQUARE_LINES[square].row;
    const uint32_t column = SQUARE_LINES[square].column;
    const uint32_t same = 1u << column;
    // The columns one and two to each side.
    const uint32_t near = (5u << column) >> 1;
    const uint32_t far = (17u << column) >> 2;
    const uint16_t *r = rows + row;
    if constexpr (TYPE == KNIGHT) {
        return (((r[-1] | r[1]) & far) | ((r[-2] | r[2]) & near)) != 0;
    } else if constexpr (TYPE == ELEPHANT) {
        return ((r[-2] | r[2]) & far) != 0;
    } else if constexpr (TYPE == ADVISOR) {
        return ((r[-1] | r[1]) & near) != 0;
    } else if constexpr (TYPE == KING) {
        return ((r[0] & near) | ((r[-1] | r[1]) & same)) != 0;
    } else {
        static_assert(TYPE == PAWN);
        return ((r[0] & near) | (r[SIDE == SIDE_RED ? -1 : 1] & same)) != 0;
    }
}

#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// Row, column and mirror of every square as tables, for the hot loops of the evaluation and the exchange.

struct BoardGeometry {
    std::array<uint8_t, BOARD_SIZE> row{};
    std::array<uint8_t, BOARD_SIZE> column{};
    // The square with its row mirrored: (9 - row) x 9 + column.
    std::array<uint8_t, BOARD_SIZE> mirrored{};
};

inline constexpr BoardGeometry BOARD_GEOMETRY = [] {
    BoardGeometry g;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        g.row[square] = static_cast<uint8_t>(SquareRow(square));
        g.column[square] = static_cast<uint8_t>(SquareColumn(square));
        g.mirrored[square] = static_cast<uint8_t>((9 - SquareRow(square)) * BOARD_COLUMNS + SquareColumn(square));
    }
    return g;
}();

inline int RowOf(int square) {
    return BOARD_GEOMETRY.row[square];
}

inline int ColumnOf(int square) {
    return BOARD_GEOMETRY.column[square];
}

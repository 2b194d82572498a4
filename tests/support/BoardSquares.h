#pragma once

// Squares and moves as the tests write them: a square by its row and column, a move by its two squares.
#include "engine/Types.h"

constexpr int Sq(int row, int column) {
    return row * BOARD_COLUMNS + column;
}

constexpr MoveCode M(int from, int to) {
    return MakeMoveCode(from, to);
}

constexpr MoveCode M(int fromRow, int fromColumn, int toRow, int toColumn) {
    return MakeMoveCode(Sq(fromRow, fromColumn), Sq(toRow, toColumn));
}

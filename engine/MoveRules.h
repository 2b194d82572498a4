#pragma once

#include "engine/Position.h"
#include "engine/Types.h"

#include <array>
#include <cstdint>

// Tables behind the movement rules and the check tests.

// Bits of KING_RELATIONS: how a cell lies to a palace square P.
constexpr uint8_t RELATION_COLUMN = 1; // same column
constexpr uint8_t RELATION_LEFT = 2;   // same row, left of P
constexpr uint8_t RELATION_RIGHT = 4;  // same row, at or right of P
constexpr uint8_t RELATION_KNIGHT = 8; // a knight's distance (7, 11, 17, 19)
constexpr uint8_t RELATION_LEG = 16;   // diagonally adjacent (8, 10): a leg of a knight attacking P
// Same column, toward the enemy's side of the board from P, or toward P's own back rank (P itself included).
constexpr uint8_t RELATION_AHEAD = 32;
constexpr uint8_t RELATION_BEHIND = 64;

// By side index, palace square (PALACE_SQUARES order) and cell.
using KingRelationTable = std::array<std::array<std::array<uint8_t, BOARD_SIZE>, 9>, 2>;

constexpr KingRelationTable BuildKingRelationTables() {
    KingRelationTable table{};
    for (int index = 0; index < 2; ++index) {
        for (int p = 0; p < 9; ++p) {
            int palace = PALACE_SQUARES[index * 9 + p];
            for (int cell = 0; cell < BOARD_SIZE; ++cell) {
                uint8_t bits = 0;
                if (SquareColumn(cell) == SquareColumn(palace)) {
                    // Black (index 0) faces the higher rows.
                    const bool ahead = index == 0 ? cell > palace : cell < palace;
                    bits |= RELATION_COLUMN | (ahead ? RELATION_AHEAD : RELATION_BEHIND);
                }
                if (SquareRow(cell) == SquareRow(palace)) bits |= cell < palace ? RELATION_LEFT : RELATION_RIGHT;
                int distance = cell > palace ? cell - palace : palace - cell;
                if (distance == 7 || distance == 11 || distance == 17 || distance == 19) bits |= RELATION_KNIGHT;
                if (distance == 8 || distance == 10) bits |= RELATION_LEG;
                table[index][p][cell] = bits;
            }
        }
    }
    return table;
}

inline constexpr KingRelationTable KING_RELATIONS = BuildKingRelationTables();

// By square: its place among its side's nine palace squares (the index into KING_RELATIONS), -1 off the palaces.
inline constexpr std::array<int8_t, BOARD_SIZE> PALACE_INDEX = [] {
    std::array<int8_t, BOARD_SIZE> table{};
    table.fill(-1);
    for (int p = 0; p < 18; ++p)
        table[PALACE_SQUARES[p]] = static_cast<int8_t>(p % 9);
    return table;
}();

// An elephant's moves from one point: target and eye, in generation order; target -1 ends the row.
struct ElephantStep {
    int8_t target;
    int8_t eye;
};

constexpr std::array<std::array<ElephantStep, 4>, BOARD_SIZE> BuildElephantSteps() {
    std::array<std::array<ElephantStep, 4>, BOARD_SIZE> table{};
    for (auto &row : table)
        row.fill({-1, -1});
    auto set = [&table](int from, std::array<ElephantStep, 4> steps) { table[from] = steps; };
    constexpr ElephantStep END = {-1, -1};
    set(2, {{{18, 10}, {22, 12}, END, END}});
    set(6, {{{22, 14}, {26, 16}, END, END}});
    set(18, {{{2, 10}, {38, 28}, END, END}});
    set(22, {{{2, 12}, {6, 14}, {38, 30}, {42, 32}}});
    set(26, {{{6, 16}, {42, 34}, END, END}});
    set(38, {{{18, 28}, {22, 30}, END, END}});
    set(42, {{{22, 32}, {26, 34}, END, END}});
    set(47, {{{67, 57}, {63, 55}, END, END}});
    set(51, {{{71, 61}, {67, 59}, END, END}});
    set(63, {{{83, 73}, {47, 55}, END, END}});
    set(67, {{{87, 77}, {83, 75}, {51, 59}, {47, 57}}});
    set(71, {{{87, 79}, {51, 61}, END, END}});
    set(83, {{{67, 75}, {63, 73}, END, END}});
    set(87, {{{71, 79}, {67, 77}, END, END}});
    return table;
}

inline constexpr std::array<std::array<ElephantStep, 4>, BOARD_SIZE> ELEPHANT_STEPS = BuildElephantSteps();

#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>
#include <vector>

// Precomputed moves of every piece kind from every square, carrying finished move-list entries, so that the
// engine's generators only test board cells and copy words.

// One possible move. Chains link the moves of one from-square in generation order.
struct MoveTableEntry {
    // The next entry of the chain (for rooks and cannons: the next cell of the ray, or the first cell of the
    // next ray when the ray ends); -1 after the last.
    int16_t next = -1;
    // Rooks and cannons: the first entry of the next non-empty ray, -1 for the last ray.
    int16_t nextRay = -1;
    // Knight: the leg cell; elephant: the eye cell; -1 otherwise.
    int8_t leg = -1;
    uint8_t target = 0;
    uint16_t move = 0;
    MoveListEntry redQuiet = 0;
    MoveListEntry blackQuiet = 0;
    // By the victim's PieceType.
    std::array<MoveListEntry, 7> redCapture{};
    std::array<MoveListEntry, 7> blackCapture{};
};

enum MoveTableKind : int {
    TABLE_ROOK,
    TABLE_CANNON,
    TABLE_KNIGHT,
    TABLE_RED_PAWN,
    TABLE_BLACK_PAWN,
    TABLE_ELEPHANT,
    TABLE_ADVISOR,
    TABLE_KING,
    TABLE_COUNT,
};

// Records per from-square of each table.
constexpr std::array<int, TABLE_COUNT> MOVE_TABLE_STRIDES = {17, 17, 8, 3, 3, 4, 4, 4};

// The walk of an entry in four bytes, for the stepping pieces' loops of the generators: the target and the leg
// (-1 none). Rooks and cannons find their entries from the occupancy masks (the rays down, left, right, up).
struct MoveCell {
    uint8_t target = 0;
    int8_t leg = -1;
    std::array<uint8_t, 2> spare{};
};

struct MoveTable {
    std::vector<MoveTableEntry> entries;
    // By from-square: the first entry of its chain, -1 when the piece has no move from there.
    std::array<int16_t, BOARD_SIZE> first{};
    // The chains laid out in generation order: a square's entries are [from x stride, from x stride + count).
    std::vector<MoveCell> cells;
    std::array<uint8_t, BOARD_SIZE> count{};
    int stride = 0;
};

using MoveTableSet = std::array<MoveTable, TABLE_COUNT>;

// The tables, built on first use and constant afterwards (safe to share between engines and threads).
const MoveTableSet &GetMoveTables();

// The move table of a piece of `type` and side index.
inline const MoveTable &MoveTableOf(const MoveTableSet &tables, int type, int sideIndex) {
    switch (type) {
    case ROOK:
        return tables[TABLE_ROOK];
    case CANNON:
        return tables[TABLE_CANNON];
    case KNIGHT:
        return tables[TABLE_KNIGHT];
    case PAWN:
        return tables[sideIndex == 1 ? TABLE_RED_PAWN : TABLE_BLACK_PAWN];
    case ELEPHANT:
        return tables[TABLE_ELEPHANT];
    case ADVISOR:
        return tables[TABLE_ADVISOR];
    default:
        return tables[TABLE_KING];
    }
}

// clang-format off
// Quiet-move values as red sees the board, by target square (black reads square 89 - target).
// Rook: a sideways move takes the value, a forward move the value + 10, a backward move ROOK_BACKWARD_SCORE.
constexpr std::array<int, BOARD_SIZE> ROOK_QUIET_SCORES = {
    120, 120, 120, 120, 120, 120, 120, 120, 120,
    120, 122, 122, 125, 120, 125, 122, 122, 120,
    120, 123, 123, 120, 120, 120, 123, 123, 120,
    120, 123, 120, 123, 120, 123, 120, 123, 120,
    120, 124, 120, 124, 120, 124, 120, 124, 120,
    120, 125, 120, 125, 120, 125, 120, 125, 120,
    120, 120, 120, 120, 120, 120, 120, 120, 120,
    120, 120, 120, 120, 120, 120, 120, 120, 120,
    121, 120, 120, 122, 120, 122, 120, 120, 121,
    120, 121, 120, 120, 120, 120, 120, 121, 120,
};
constexpr int ROOK_BACKWARD_SCORE = 119;

// Cannon: sideways and forward moves the value, a backward move CANNON_BACKWARD_SCORE.
constexpr std::array<int, BOARD_SIZE> CANNON_QUIET_SCORES = {
    100, 100, 100, 100, 100, 100, 100, 100, 100,
    100, 101, 100, 100, 100, 100, 100, 101, 100,
    100, 102, 100, 100, 100, 100, 100, 102, 100,
    100, 101, 100, 100, 104, 100, 100, 101, 100,
    100, 101, 100, 100, 101, 100, 100, 101, 100,
    100, 103, 100, 100, 101, 100, 100, 103, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100,
    100, 100, 102, 103, 105, 103, 102, 100, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100,
};
constexpr int CANNON_BACKWARD_SCORE = 99;

// Knight: a forward move the value, a backward move KNIGHT_BACKWARD_SCORE (row 9 is never a forward target).
constexpr std::array<int, BOARD_SIZE> KNIGHT_QUIET_SCORES = {
     80,  88,  88,  88,  88,  88,  88,  88,  80,
     82,  88,  88,  88,  88,  88,  88,  88,  82,
     82,  88,  88,  88,  88,  88,  88,  88,  82,
     82,  88,  88,  88,  88,  88,  88,  88,  82,
     82,  84,  84,  84,  84,  84,  84,  84,  82,
     82,  84,  84,  84,  84,  84,  84,  84,  82,
     81,  82,  82,  82,  82,  82,  82,  82,  81,
     81,  82,  82,  82,  82,  82,  82,  82,  81,
     80,  80,  80,  80,  81,  80,  80,  80,  80,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
};
constexpr int KNIGHT_BACKWARD_SCORE = 79;

constexpr std::array<int, BOARD_SIZE> PAWN_QUIET_SCORES = {
     20,  20,  20,  20,  20,  20,  20,  20,  20,
     20,  23,  24,  26,  28,  26,  24,  23,  20,
     20,  23,  24,  26,  28,  26,  24,  23,  20,
     20,  22,  23,  23,  23,  23,  23,  22,  20,
     20,  21,  21,  21,  21,  21,  21,  21,  20,
     21,   0,  22,   0,  20,   0,  22,   0,  21,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr std::array<int, BOARD_SIZE> ELEPHANT_QUIET_SCORES = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,  40,   0,   0,   0,  40,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
     44,   0,   0,   0,  58,   0,   0,   0,  44,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,  51,   0,   0,   0,  51,   0,   0,
};

constexpr std::array<int, BOARD_SIZE> ADVISOR_QUIET_SCORES = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,  40,   0,  40,   0,   0,   0,
      0,   0,   0,   0,  68,   0,   0,   0,   0,
      0,   0,   0,  50,   0,  50,   0,   0,   0,
};

constexpr std::array<int, BOARD_SIZE> KING_QUIET_SCORES = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   1,   0,   0,   0,   0,
      0,   0,   0,   1,   2,   1,   0,   0,   0,
      0,   0,   0,   3,   4,   3,   0,   0,   0,
};
// clang-format on

// Base of every quiet entry's score and of every capture entry's score.
constexpr int QUIET_SCORE_BASE = 4096;
constexpr int CAPTURE_SCORE_BASE = 16384;

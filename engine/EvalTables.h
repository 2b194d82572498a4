/*
 * Compile-time tables for the static evaluation. Each piece type has one source table, written
 * from black's view, with material and placement combined. InitPieceSquareTables turns these into
 * one table per side, so a piece's value is looked up directly by board square. The remaining
 * tables are pawn-pair bonuses, king-square penalties and flat exchange values.
 */
#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// Tables of the static evaluation. Square = row x 9 + column, row 0 black's back rank.

using SquareTable = std::array<int32_t, BOARD_SIZE>;

// Piece-square values from black's view, material included, by PieceType.
namespace piece_square_source {

// Every square has the same value. A rook's placement is scored elsewhere, from its mobility along
// its row and column in RookTerms.
constexpr SquareTable ROOK_VALUES = [] {
    SquareTable t{};
    t.fill(1400);
    return t;
}();

// Every square has the same value as well. A cannon's position is scored by CannonTerms and the
// other cannon terms.
constexpr SquareTable CANNON_VALUES = [] {
    SquareTable t{};
    t.fill(640);
    return t;
}();

// clang-format off
constexpr SquareTable KNIGHT_VALUES = {
    440, 470, 500, 500, 500, 500, 500, 470, 440,
    470, 500, 500, 500, 400, 500, 500, 500, 470,
    500, 500, 510, 500, 500, 500, 510, 500, 500,
    500, 510, 510, 510, 510, 510, 510, 510, 500,
    510, 520, 520, 520, 520, 520, 520, 520, 510,
    520, 530, 530, 530, 530, 530, 530, 530, 520,
    530, 535, 535, 535, 535, 535, 535, 535, 530,
    530, 540, 540, 540, 540, 540, 540, 540, 530,
    510, 540, 540, 540, 540, 540, 540, 540, 510,
    500, 510, 530, 530, 530, 530, 530, 510, 500,
};

// Rows 0-2 are zero because a black pawn starts on row 3 and never moves back. On rows 3 and 4
// only the even columns score, since a pawn cannot move sideways before it crosses the river.
// Example: square 76 (row 8, column 4) gives 320, while red's back rank (row 9) falls back to
// 100-130.
constexpr SquareTable PAWN_VALUES = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
    100,   0, 110,   0, 140,   0, 110,   0, 100,
    110,   0, 140,   0, 140,   0, 140,   0, 110,
    210, 220, 240, 240, 240, 240, 240, 220, 210,
    220, 240, 260, 260, 260, 260, 260, 240, 220,
    220, 250, 275, 280, 280, 280, 275, 250, 220,
    220, 260, 300, 320, 320, 320, 300, 260, 220,
    100, 100, 120, 130, 130, 130, 120, 100, 100,
};

// Only the seven squares an elephant can reach score anything. The central square 22 is worth the
// most (240).
constexpr SquareTable ELEPHANT_VALUES = {
      0,   0, 220,   0,   0,   0, 220,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
    200,   0,   0,   0, 240,   0,   0,   0, 200,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0, 200,   0,   0,   0, 200,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
};

// Only the five palace squares are nonzero. The back-rank corners and the centre give 210, and the
// row-2 corners give 200.
constexpr SquareTable ADVISOR_VALUES = {
      0,   0,   0, 210,   0, 210,   0,   0,   0,
      0,   0,   0,   0, 210,   0,   0,   0,   0,
      0,   0,   0, 200,   0, 200,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
};

// Not read by the evaluation; the move tables score king captures with it.
constexpr SquareTable KING_VALUES = {
      0,   0,   0, 10100, 10160, 10100,   0,   0,   0,
      0,   0,   0, 10070, 10100, 10070,   0,   0,   0,
      0,   0,   0, 10000, 10000, 10000,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
      0,   0,   0,     0,     0,     0,   0,   0,   0,
};
// clang-format on

} // namespace piece_square_source

// 95 values per side and type: squares 0-89, then 0 for the captured piece's square 91 and its neighbours.
using PieceSquareRow = std::array<int32_t, 95>;
// [side index][type]: black's table is the source, red's the source rotated by 180 degrees.
using PieceSquareTables = std::array<std::array<PieceSquareRow, 7>, 2>;

// Index 0 copies each source as it stands. Index 1 stores source square s at 89 - s, which
// reverses both row and column. Example: black's pawn value on square 76 (320) becomes red's value
// on square 13. The source order rook, cannon, knight, pawn, elephant, advisor, king follows the
// PieceType indices. Entries 90-94 keep the zero from value-initialisation.
constexpr PieceSquareTables InitPieceSquareTables() {
    using namespace piece_square_source;
    const std::array<const SquareTable *, 7> sources = {&ROOK_VALUES,     &CANNON_VALUES,  &KNIGHT_VALUES, &PAWN_VALUES,
                                                        &ELEPHANT_VALUES, &ADVISOR_VALUES, &KING_VALUES};
    PieceSquareTables tables{};
    for (int type = 0; type < 7; ++type) {
        for (int square = 0; square < BOARD_SIZE; ++square) {
            tables[0][type][square] = (*sources[type])[square];
            tables[1][type][BOARD_SIZE - 1 - square] = (*sources[type])[square];
        }
    }
    return tables;
}

// The table is built once at compile time and shared by every translation unit.
inline constexpr PieceSquareTables PIECE_SQUARE_TABLES = InitPieceSquareTables();

// clang-format off
// Bonus of a pawn standing beside a pawn of its side (red: the pawn on p + 1; black: the pawn on q - 1).
constexpr SquareTable PAWN_PAIR_BONUS = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,
     50,  50,  50,  50,  50,  50,  50,  50,  50,
    100, 120, 200, 200, 200, 200, 120, 100, 100,
    150, 160, 170, 190, 190, 180, 170, 160, 150,
    100, 110, 120, 130, 140, 130, 120, 110, 100,
    100, 110, 120, 130, 140, 130, 120, 110, 100,
    150, 160, 170, 180, 190, 190, 170, 160, 150,
    100, 100, 120, 200, 200, 200, 200, 120, 100,
     50,  50,  50,  50,  50,  50,  50,  50,  50,
      0,   0,   0,   0,   0,   0,   0,   0,   0,
};

// Values are symmetric top to bottom and left to right. The penalty grows as a king leaves its
// back-rank centre. Example: square 22 (row 2, column 4) gives -150.
constexpr SquareTable KING_SQUARE_PENALTY = {
      0,   0,   0,  -40,   0,  -40,   0,   0,   0,
      0,   0,   0,  -90, -60,  -90,   0,   0,   0,
      0,   0,   0, -150, -150, -150,  0,   0,   0,
      0,   0,   0,    0,   0,    0,   0,   0,   0,
      0,   0,   0,    0,   0,    0,   0,   0,   0,
      0,   0,   0,    0,   0,    0,   0,   0,   0,
      0,   0,   0,    0,   0,    0,   0,   0,   0,
      0,   0,   0, -150, -150, -150,  0,   0,   0,
      0,   0,   0,  -90, -60,  -90,   0,   0,   0,
      0,   0,   0,  -40,   0,  -40,   0,   0,   0,
};
// clang-format on

// Piece values of the static exchange, by PieceType.
constexpr std::array<int, 7> EXCHANGE_VALUES = {1400, 650, 600, 250, 250, 250, 10000};

/*
 * Builds the Zobrist table at compile time from one Random64 stream and derives board keys by
 * XOR-ing the kind key of each occupied square. The mirrored key looks up each piece at the square
 * with the same row and the column reflected, column c becoming 8 - c.
 */
#include "engine/PositionKeys.h"

#include "engine/Position.h"

namespace {

// Type outer, square inner, the black key before the red key of each pair.
constexpr ZobristTable FillZobristKeys() {
    ZobristTable table{};
    Random64 random;
    for (int type = 0; type < 7; ++type) {
        for (int square = 0; square < BOARD_SIZE; ++square) {
            table[type][square] = random();
            // There are two draws per type and square, black first, then red at kind type + 8.
            // This fill order fixes every value in the table.
            table[type + 8][square] = random();
        }
    }
    return table;
}

constexpr PositionKey BoardKey(const ZobristTable &keys, std::span<const PieceCode, BOARD_SIZE> board) {
    PositionKey key = 0;
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (board[square] != EMPTY) key ^= keys[ZobristKind(board[square])][square];
    return key;
}

} // namespace

constinit const ZobristTable ZOBRIST_KEYS = FillZobristKeys();
// Built from a second table, which is equal to ZOBRIST_KEYS because every Random64 starts from the
// same seed.
constinit const PositionKey theInitialKey = BoardKey(FillZobristKeys(), INITIAL_BOARD);

// Pins the initial key, so any change to the generator, the seed or the fill order stops the
// build.
static_assert(BoardKey(FillZobristKeys(), INITIAL_BOARD) == 0x3A4BA1568AD08F55ull);

PositionKey ComputeBoardKey(std::span<const PieceCode, BOARD_SIZE> board) {
    return BoardKey(ZOBRIST_KEYS, board);
}

PositionKey ComputeMirroredBoardKey(std::span<const PieceCode, BOARD_SIZE> board) {
    PositionKey key = 0;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        if (board[square] == EMPTY) continue;
        // For example, square 0 (row 0, column 0) maps to 8, and square 13 (row 1, column 4) maps
        // to itself.
        int mirrored = SquareRow(square) * 9 + (8 - SquareColumn(square));
        key ^= ZOBRIST_KEYS[ZobristKind(board[square])][mirrored];
    }
    return key;
}

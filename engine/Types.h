#pragma once

#include <array>
#include <cstdint>

// Shared vocabulary of the rules and the engine: piece codes, squares, moves and history records.

// A square is row * 9 + column, 0..89. Row 0 is black's back rank, row 9 red's; column 0 is red's left edge.
constexpr int BOARD_SIZE = 90;
constexpr int BOARD_COLUMNS = 9;
constexpr int BOARD_ROWS = 10;
// A captured piece's slot in a piece list.
constexpr int OFF_BOARD = 91;

enum PieceType : int { ROOK = 0, CANNON = 1, KNIGHT = 2, PAWN = 3, ELEPHANT = 4, ADVISOR = 5, KING = 6, EMPTY = 7 };

constexpr int SIDE_BLACK = 8;
constexpr int SIDE_RED = 16;

// Bits 0-2 type, bit 3 black, bit 4 red, bits 5-11 black kind bit, bits 12-18 red kind bit, bits 19-22 list slot.
using PieceCode = uint32_t;
// (from << 7) | to.
using MoveCode = uint32_t;
// (ordering score << 16) | MoveCode.
using MoveListEntry = uint32_t;
using PositionKey = uint64_t;
using StructureKey = uint64_t;

constexpr MoveCode NO_MOVE = 97;
constexpr MoveCode MOVE_MASK = 0x3FFF;

constexpr int PIECE_SLOTS = 16;
constexpr int KING_SLOT = 15;
constexpr int PIECE_SLOT_SHIFT = 19;
constexpr PieceCode PIECE_LOW_BITS = (1u << PIECE_SLOT_SHIFT) - 1;

constexpr int HISTORY_SIZE = 1000;
constexpr int MOVE_LIST_SIZE = 4095;
constexpr int LIST_BOUND_COUNT = 201;
// Per-ply tables of the search.
constexpr int MAX_PLY = 200;
// The search counts its depth in twelfths of a ply.
constexpr int PLY_UNIT = 12;

// Indexed by side index * 7 + type.
constexpr std::array<PieceCode, 14> PIECE_CODES = {
    40,   73,   138,   267,   524,   1037,   2062,   // black
    4112, 8209, 16402, 32787, 65556, 131093, 262166, // red
};

constexpr std::array<int, 7> PIECE_VALUES = {1400, 640, 510, 140, 220, 200, 10000};

constexpr int SideIndex(int side) {
    return side >> 4;
}
// The place of each side in a table of two, black first (as the stored game headers keep them).
constexpr int BLACK_INDEX = SideIndex(SIDE_BLACK);
constexpr int RED_INDEX = SideIndex(SIDE_RED);
constexpr int OtherSide(int side) {
    return 24 - side;
}
constexpr bool OnBoard(int square) {
    return square >= 0 && square < BOARD_SIZE;
}
constexpr int SquareRow(int square) {
    return square / BOARD_COLUMNS;
}
constexpr int SquareColumn(int square) {
    return square % BOARD_COLUMNS;
}

constexpr int PieceTypeOf(PieceCode code) {
    return static_cast<int>(code & 7);
}
constexpr int PieceSideOf(PieceCode code) {
    return static_cast<int>(code & 24);
}
constexpr int PieceSlotOf(PieceCode code) {
    return static_cast<int>((code >> PIECE_SLOT_SHIFT) & 15);
}
// The kind bit of a side's piece type: 1 << (5 + type) for black, 1 << (12 + type) for red.
constexpr PieceCode KindBit(int side, int type) {
    return 1u << ((side == SIDE_RED ? 12 : 5) + type);
}
constexpr PieceCode MakePieceCode(int side, int type) {
    return PIECE_CODES[SideIndex(side) * 7 + type];
}
// The row of ZOBRIST_KEYS: the type for a black piece, the type + 8 for a red one.
constexpr int ZobristKind(PieceCode code) {
    return static_cast<int>((code & 7) + ((code >> 1) & 8));
}

constexpr int MoveFrom(MoveCode move) {
    return static_cast<int>((move >> 7) & 0x7F);
}
constexpr int MoveTo(MoveCode move) {
    return static_cast<int>(move & 0x7F);
}
constexpr MoveCode MakeMoveCode(int from, int to) {
    return static_cast<MoveCode>(from << 7 | to);
}
// A move from one square of the board to another (no result marker, no NO_MOVE: their targets lie off the board).
constexpr bool IsBoardMove(MoveCode move) {
    return MoveFrom(move) < BOARD_SIZE && MoveTo(move) < BOARD_SIZE && MoveFrom(move) != MoveTo(move);
}
// History words 100..104 close a game instead of recording a move.
constexpr bool IsResultMarker(MoveCode move) {
    return move >= 100 && move <= 104;
}
static_assert(MoveTo(100) >= BOARD_SIZE && MoveTo(104) >= BOARD_SIZE && MoveTo(NO_MOVE) >= BOARD_SIZE);

// One ply of a position's history.
struct HistoryEntry {
    MoveCode move = NO_MOVE;
    PieceCode movingPiece = EMPTY;
    PieceCode capturedPiece = EMPTY;
    // Written by the search only: 6 when the move gives check, 10 when not.
    uint32_t checkFlags = 0;
    // The mover's clock counter when the move was made.
    uint32_t moverClock = 0;
    PositionKey positionKeyBefore = 0;
    StructureKey structureKeyBefore = 0;
};

using Board = std::array<PieceCode, BOARD_SIZE>;

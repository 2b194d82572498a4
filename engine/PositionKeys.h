#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>
#include <span>

// Zobrist keys of positions. The opening book, the opening names and stored databases depend on these exact
// values, so the generator, its seed and the fill order of the table never change.

// The fixed-seed lagged-Fibonacci generator of the key table. Each object starts from the seed, so a second
// table built elsewhere gets the same values.
class Random64 {
public:
    constexpr Random64();
    // The next key: two 32-bit steps, the first giving the low word.
    constexpr uint64_t operator()();

private:
    constexpr uint32_t Step();

    std::array<uint32_t, 55> state_;
    int j_ = 54;
    int k_ = 23;
};

// [kind][square]: kind is the type of a black piece or the type + 8 of a red one; squares 90..127 and the
// kinds 7 and 15 stay 0.
using ZobristTable = std::array<std::array<uint64_t, 128>, 16>;
extern const ZobristTable ZOBRIST_KEYS;

// The PositionKey of the initial setup.
extern const PositionKey theInitialKey;

PositionKey ComputeBoardKey(std::span<const PieceCode, BOARD_SIZE> board);
// The PositionKey of the board mirrored left to right.
PositionKey ComputeMirroredBoardKey(std::span<const PieceCode, BOARD_SIZE> board);

// The part of a piece's key that goes into the StructureKey: pawns, elephants, advisors and kings only.
constexpr bool IsStructurePiece(PieceCode code) {
    return (code & 7) >= PAWN;
}

constexpr Random64::Random64()
    : state_{0x5414D5F4, 0xB3935330, 0xD0773E27, 0xAC62A182, 0x5DB20C92, //
             0xC1E618AC, 0xD003926A, 0x171FA3B3, 0x9AD12101, 0x762172C1, //
             0xBC5D9DC3, 0x07B72A70, 0x6E5AC890, 0xF7BE54D1, 0x0D6332FA, //
             0x56BA8FBE, 0xEBA585EC, 0x571421C5, 0x96B3C079, 0x12EB9B92, //
             0xC07C0978, 0x0700C5BD, 0x31A43513, 0x74EBA4AA, 0x4EC55DB5, //
             0x2C91C2E9, 0x208771F6, 0x304EE204, 0x1E004673, 0xF3AC22F9, //
             0xA8561FEB, 0xDED13435, 0xD03E7513, 0xDAE66BC2, 0x01C20BE1, //
             0x46638997, 0xFB26CE62, 0x01F87FC3, 0xC0016099, 0x44429270, //
             0xB04F4481, 0xF31B8AD7, 0x86DD7A46, 0x03E72091, 0x96A22589, //
             0x74DCB7D4, 0x12D0FC03, 0x474A16E8, 0x2FF5717C, 0x54BDED92, //
             0x783A9487, 0xE767978C, 0x3052D5CD, 0x16ECA191, 0x8EAF6D15} {}

constexpr uint32_t Random64::Step() {
    state_[j_] += state_[k_];
    uint32_t value = state_[j_];
    j_ = j_ == 0 ? 54 : j_ - 1;
    k_ = k_ == 0 ? 54 : k_ - 1;
    return value;
}

constexpr uint64_t Random64::operator()() {
    uint64_t low = Step();
    uint64_t high = Step();
    return high << 32 | low;
}

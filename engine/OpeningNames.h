#pragma once

#include <array>
#include <cstdint>

// Names of the openings, by name index. Several indexes share one text; a database stores the index, so the
// order is fixed.
inline constexpr std::array<const char *, 41> OPENING_NAMES = {
    "Angel's Guide [Pawn Opening]",
    "Angel's Guide & Thundering Defence",
    "Angel's Guide & Horse Defense",
    "Angel's Guide & Pawn Defense",
    "Angel's Guide & Elephant Defense",
    "Angel's Guide & Elephant Defense",
    "Horse Opening",
    "CC [Central Cannon] Opening",
    "CC & Two Horses' Defence",
    "CC & Two Horses' Defence",
    "CC & Two Horses' Defence",
    "CC & Two Horses' Defence",
    "CC & Two Horses' Defence",
    "CC & One Horse's Defence",
    "CC & Accelerated One Horse",
    "CC & Pseudo Two Horse' Defence",
    "CC & Paired Cannons Defence",
    "CC & Right Paired Cannons Defence",
    "CC & The Left Piston",
    "CC & Tiger Formation",
    "CC & Tiger Formation",
    "CC & Tiger Formation",
    "CC & Tiger Formation",
    "CC & Tiger Formation",
    "CC & Stacked Cannons Defence",
    "CC & Cannon's Defence",
    "CC & Counter Cannon Defence",
    "Long Cannon Opening [Crossed-Palace Cannon]",
    "Short Cannon Opening",
    "Long Pawn Cannon Opening",
    "Side Cannon Opening",
    "Elephant Opening",
    "Elephant vs Elephant Defense",
    "Elephant vs Elephant Defense",
    "Elephant vs Short Cannon",
    "Elephant vs Long Canon",
    "Elephant vs Central Canon",
    "Advisor Opening",
    "Side Horse Opening",
    "Border Cannon Opening",
    "Side Pawn Opening",
};

// The name of a position by its PositionKey, or nullptr when the position has no name.
const char *GetOpeningName(uint32_t keyLow, uint32_t keyHigh);

// The name index (0..40) of a position by its PositionKey, or -1.
int GetOpeningIndex(uint32_t keyLow, uint32_t keyHigh);

// The name of an index 0..40, nullptr for any other value.
const char *GetOpeningNameByIndex(int index);

inline const char *GetOpeningName(uint64_t key) {
    return GetOpeningName(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32));
}
inline int GetOpeningIndex(uint64_t key) {
    return GetOpeningIndex(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32));
}

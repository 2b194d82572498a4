#pragma once

#include "engine/Position.h"

#include <array>

// The piece-activity terms of the evaluation, and the working values they share. Arrays are indexed by side
// index (black 0, red 1).
struct EvalWork {
    std::array<int, 2> sum{};
    // Bit 1 a cannon on the enemy king's column, bit 2 on its row to its left, bit 4 to its right.
    std::array<int, 2> cannonFlags{};
    // Pieces bearing on the enemy's left half (columns 0-4) and right half (columns 4-8).
    std::array<int, 2> leftAttackers{};
    std::array<int, 2> rightAttackers{};
    // Each rook's farthest square toward the enemy back rank, in its side's view (see EvalTerms.cpp).
    std::array<std::array<int, 2>, 2> rookFarthest{};
    std::array<int, 2> rookCount{};
    std::array<int, 2> knightsNearKing{};
    std::array<int, 2> rooksReachingBackRows{};
    // Own pawns on the two squares beside the enemy palace's centre (red: 12 and 14; black: 75 and 77).
    std::array<int, 2> palacePawns{};
};

// Cannons against the enemy king and rook mobility, for both sides (before the lazy cut).
void CannonAndRookTerms(const CPosition &position, EvalWork &work);
// Knights, elephants, thin defences, palace files, attack counts and defensive cannons (after the lazy cut).
void KnightAndPalaceTerms(const CPosition &position, EvalWork &work);

#pragma once

#include "engine/Position.h"

#include <array>
#include <cstdint>

// A side's count of one piece type, as an int for the evaluation's sums.
inline int CountPieces(const CPosition &position, int side, int type) {
    return static_cast<int>(position.PieceCount(side, type));
}

// The piece-activity terms of the evaluation, as red's sum minus black's.
struct PieceTermScores {
    // Cannons against the enemy king and rook mobility: the terms the lazy cut compares.
    int beforeCut;
    // Those and the knight, elephant, thin-defence, palace, attack-count and defensive-cannon terms.
    int all;
};

// What the terms found for one side, in that side's view (for tests).
struct PieceTermDetail {
    // Bit 1 a cannon on the enemy king's column, bit 2 on its row to its left, bit 4 to its right.
    int cannonFlags = 0;
    // Each rook's farthest square toward the enemy back rank, in list order; -1 for a missing rook.
    std::array<int, 2> rookFarthest{-1, -1};
    int rooksReachingBackRows = 0;
    int knightsNearKing = 0;
};

// `palacePawns`: own pawns on the two squares beside the enemy palace's centre, red's in bits 0-1 and black's in
// bits 2-3. Fills `detail` (by side index, black 0, red 1) when it is not null.
PieceTermScores PieceTerms(const CPosition &position, uint32_t palacePawns,
                           std::array<PieceTermDetail, 2> *detail = nullptr);

#pragma once

#include "viewers/EndgameDatabase.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Retrograde analysis of king and rook against king, two advisors and two elephants, in the numbering and
// with the values that the endgame viewer's solving line reads:
// - kings facing on an open column: the entry is ENDGAME_NO_POSITION;
// - red to move with black in check: ENDGAME_NO_VALUE;
// - red to move winning in D plies (to a capture that black cannot answer by a capture, or to a black side
//   without a legal move): 128 - D;
// - black to move without a legal move: ENDGAME_MATED; black to move losing in D plies: 128 - D;
// - everything else (black can take the rook, or holds): ENDGAME_DRAW.
// The red king's row and the rook's row in red's half are folded by the index, as the viewer folds them.

struct EndgameTableStatistics {
    int indexes = 0;
    int noPosition = 0;
    int redToMove = 0;
    int redWins = 0;
    int blackInCheck = 0;
    int blackToMove = 0;
    int blackLoses = 0;
    int blackWithoutMoves = 0;
    int blackCanTakeRook = 0;
    int bothDraw = 0;
    int longestRedWin = 0;
    int longestBlackLoss = 0;
    // Red-to-move wins by distance in plies.
    std::array<int, 128> redWinsByDistance{};
    // Moves that lead to a state without a value (should not happen: the fold keeps check and facing).
    int anomalies = 0;
};

std::vector<EndgameDbEntry> GenerateEndgameTable(EndgameTableStatistics *statistics = nullptr);

// Recomputes entries from a one-ply search over the stored values of their successors.
struct EndgameCheckResult {
    int checked = 0;
    int mismatches = 0;
    // The first few mismatches, readable.
    std::vector<std::string> faults;
};
EndgameCheckResult CheckEndgameTable(std::span<const EndgameDbEntry> entries, int first = 0,
                                     int last = ENDGAME_INDEX_COUNT, int stride = 1);
// The value one ply of search gives index `index` from the values of its successors.
EndgameDbEntry ExpectedEndgameEntry(std::span<const EndgameDbEntry> entries, EndgamePositionIndex index);

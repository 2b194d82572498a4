/*
 * Evaluate decides the few-attackers endings first and only then builds red-minus-black sums,
 * turning them into the mover's view by one sign at the end. PositionalScore supplies a packed
 * word: a signed 16-bit pawn, advisor and elephant score, with palace-pawn counts above it. That
 * word is kept in the structure cache under structureKey. The red-view sums before and after the
 * piece terms are kept in the score cache. DevelopmentScore is added only after those caches are
 * read, so cached entries never contain it.
 */
#include "engine/Engine.h"

#include "engine/EvalTables.h"
#include "engine/EvalTerms.h"

// The static evaluation: few-attackers rule, material, the cached structure score, pawn-count bonuses, the
// opening development score, the lazy cut and the piece terms, as (side to move's sum) - (other side's sum).

namespace {

// Board cells are bit sets, so the answer is true only when this side's bit for this type is set
// in the square's code.
bool Holds(const CPosition &p, int square, int side, int type) {
    return (p.board[square] & KindBit(side, type)) != 0;
}

bool HoldsDefender(const CPosition &p, int square, int side) {
    return Holds(p, square, side, ELEPHANT) || Holds(p, square, side, ADVISOR);
}

int Attackers(const CPosition &p, int side) {
    return CountPieces(p, side, ROOK) + CountPieces(p, side, CANNON) + CountPieces(p, side, KNIGHT) +
           CountPieces(p, side, PAWN);
}

int Majors(const CPosition &p, int side) {
    return CountPieces(p, side, ROOK) + CountPieces(p, side, CANNON) + CountPieces(p, side, KNIGHT);
}

int Defenders(const CPosition &p, int side) {
    return CountPieces(p, side, ADVISOR) + CountPieces(p, side, ELEPHANT);
}

// A slot at or past BOARD_SIZE holds a piece that is not on the board; it reads the table's
// OFF_BOARD entry instead of indexing past the board.
int TableValue(int sideIndex, int type, int square) {
    return PIECE_SQUARE_TABLES[sideIndex][type][square < BOARD_SIZE ? square : OFF_BOARD];
}

// How freely a lone rook's own king stands on the central file: 4, 3 or 2; 0 off the central file.
int KingFileFreedom(const CPosition &p, int side) {
    // Squares are row * 9 + column, with red's palace on rows 7-9 and black's on rows 0-2.
    // Example: a red king on 85 with 76 occupied and 67 occupied answers 2, or 3 if 67 is empty. A
    // red king on 67 answers 4, since its front square 58 lies outside the palace.
    int king = p.KingSquare(side);
    if (king >= BOARD_SIZE || SquareColumn(king) != 4) return 0;
    int step = side == SIDE_RED ? -9 : 9;
    int front = king + step;
    bool frontInPalace = side == SIDE_RED ? front >= 63 : front < 27;
    if (!frontInPalace || p.board[front] == EMPTY) return 4;
    bool backRank = side == SIDE_RED ? king >= 81 : king < 9;
    return backRank && p.board[front + step] != EMPTY ? 2 : 3;
}

} // namespace

int CEngine::Evaluate(int alpha, int beta) {
    const int us = sideToMove;
    const int them = otherSide;
    const int a = Attackers(*this, us);
    const int b = Attackers(*this, them);
    // With fewer than three attackers in all, two bare sides are a draw. A lone rook against a
    // full set of four defenders is also 0. Example: a lone rook, its king free on the file (4),
    // against two defenders gives 200 * (45 + 4 - 4) = 9000. A lone non-rook attacker, and every
    // other split, falls through to the full evaluation.
    if (a + b < 3) {
        if (a + b == 0) return 0;
        if (a == 1 && b == 0) {
            int d = Defenders(*this, them);
            if (d == 4) return 0;
            if (CountPieces(*this, us, ROOK) > 0) return 200 * (45 + KingFileFreedom(*this, us) - 2 * d);
        } else if (b == 1 && a == 0) {
            int d = Defenders(*this, us);
            if (d == 4) return 0;
            if (CountPieces(*this, them, ROOK) > 0) return -200 * (45 + KingFileFreedom(*this, them) - 2 * d);
        }
    }

    uint32_t structure;
    ++evalProbes;
    // The slot may be null, and its key is stored as two 32-bit halves. On a miss, PositionalScore
    // computes the word and stores it itself.
    const EvalCacheEntry *cached = evalCache.StructureSlot(structureKey);
    if (cached && cached->keyLow == static_cast<uint32_t>(structureKey) &&
        cached->keyHigh == static_cast<uint32_t>(structureKey >> 32)) {
        ++evalHits;
        structure = cached->score;
    } else {
        structure = PositionalScore();
    }

    // A position evaluated before, with either side to move and at any history length: its score and lazy-cut
    // difference without the development score, so the cut below is the one the evaluation makes against this
    // window.
    const uint64_t scoreKey = evalCache.HasScores() ? ScoreCacheKey() : 0;
    ScoreCacheEntry *scored = scoreKey ? evalCache.ScoreSlot(scoreKey) : nullptr;
    // The cut is skipped when the opponent has no rook, cannon or knight. The margin follows its
    // strongest major piece's material value.
    const bool lazyApplies = Majors(*this, them) > 0;
    const int lazyMargin = CountPieces(*this, them, ROOK) ? 1400 : CountPieces(*this, them, CANNON) ? 640 : 510;
    // Red's sum minus black's, before the lazy cut's terms and whole (the development score added below).
    int redBeforeCut;
    int redScore;
    if (scored && scored->key == scoreKey) {
        redBeforeCut = scored->beforeCut;
        redScore = scored->score;
    } else {
        // Knights come from list slots 4 and 5. The major-count difference is counted once, on
        // red's side only. The low 16 bits are cast back to a signed value, so a stored 0xFFE2
        // reads as -30.
        int blackSum = 1400 * CountPieces(*this, SIDE_BLACK, ROOK) + 640 * CountPieces(*this, SIDE_BLACK, CANNON) +
                       TableValue(BLACK_INDEX, KNIGHT, pieceLists[BLACK_INDEX][4]) +
                       TableValue(BLACK_INDEX, KNIGHT, pieceLists[BLACK_INDEX][5]);
        int redSum = 1400 * CountPieces(*this, SIDE_RED, ROOK) + 640 * CountPieces(*this, SIDE_RED, CANNON) +
                     TableValue(RED_INDEX, KNIGHT, pieceLists[RED_INDEX][4]) +
                     TableValue(RED_INDEX, KNIGHT, pieceLists[RED_INDEX][5]) +
                     80 * (Majors(*this, SIDE_RED) - Majors(*this, SIDE_BLACK)) +
                     static_cast<int16_t>(structure & 0xFFFF);

        for (int side : {SIDE_RED, SIDE_BLACK}) {
            int enemy = OtherSide(side);
            int pawns = CountPieces(*this, side, PAWN);
            if (pawns == 0) continue;
            int &sum = side == SIDE_RED ? redSum : blackSum;
            // Example: three pawns against an enemy with a rook and no defenders, while this side
            // has four majors, add only the 100 per pawn, giving 300.
            if (CountPieces(*this, enemy, ROOK) == 0 || Majors(*this, side) < 4) sum += 60 * pawns;
            if (Defenders(*this, enemy) == 0) sum += 100 * pawns;
        }

        // All terms are computed, also those after the lazy cut: when it applies they do not change the answer.
        const PieceTermScores terms = PieceTerms(*this, structure >> 16 & 15);
        redBeforeCut = redSum - blackSum + terms.beforeCut;
        redScore = redSum - blackSum + terms.all;
        if (scored) *scored = {scoreKey, redBeforeCut, redScore};
    }

    // Development counts only from the standard start and for the first 40 history entries. It is
    // added to both sums, so the lazy cut sees it too.
    if (standardStart && currentEntry < 40) {
        int redDevelopment = 0;
        int blackDevelopment = 0;
        DevelopmentScore(redDevelopment, blackDevelopment);
        redBeforeCut += redDevelopment - blackDevelopment;
        redScore += redDevelopment - blackDevelopment;
    }

    const int sign = us == SIDE_RED ? 1 : -1;
    const int lazyDifference = sign * redBeforeCut;
    if (lazyApplies) {
        // The bounds are fail-hard and use only the before-cut terms. Example: with a rook margin
        // of 1400 and alpha 3000, a difference of 1000 gives 2900 < 3000, so alpha is returned
        // without the remaining terms.
        if (lazyDifference + lazyMargin + 500 < alpha) {
            ++lazyCuts;
            return alpha;
        }
        if (lazyDifference - lazyMargin - 500 > beta) {
            ++lazyCuts;
            return beta;
        }
    }
    return sign * redScore;
}

// Elephants are list slots 11-12, advisors 13-14 and pawns 6-10.
uint32_t CEngine::PositionalScore() {
    const auto &red = pieceLists[RED_INDEX];
    const auto &black = pieceLists[BLACK_INDEX];
    const int redKing = red[KING_SLOT];
    const int blackKing = black[KING_SLOT];
    auto penalty = [](int king) { return king < BOARD_SIZE ? KING_SQUARE_PENALTY[king] : 0; };

    int s = TableValue(RED_INDEX, ELEPHANT, red[11]) + TableValue(RED_INDEX, ELEPHANT, red[12]) -
            TableValue(BLACK_INDEX, ELEPHANT, black[11]) - TableValue(BLACK_INDEX, ELEPHANT, black[12]);

    if (CountPieces(*this, SIDE_RED, ADVISOR) >= 1) {
        // Both advisors with one on red's palace centre (76) earn 60.
        if (CountPieces(*this, SIDE_RED, ADVISOR) == 2 && Holds(*this, 76, SIDE_RED, ADVISOR)) s += 60;
        s += TableValue(RED_INDEX, ADVISOR, red[13]) + TableValue(RED_INDEX, ADVISOR, red[14]) + penalty(redKing);
        // With the king off its back rank, an own advisor on the square behind it costs 100. It
        // costs 200 when another advisor also holds 76, which cannot be that one unless the king
        // stands on 67.
        if (redKing < 81 && Holds(*this, redKing + 9, SIDE_RED, ADVISOR))
            s -= redKing != 67 && Holds(*this, 76, SIDE_RED, ADVISOR) ? 200 : 100;
    }
    if (CountPieces(*this, SIDE_BLACK, ADVISOR) >= 1) {
        if (CountPieces(*this, SIDE_BLACK, ADVISOR) == 2 && Holds(*this, 13, SIDE_BLACK, ADVISOR)) s -= 60;
        s -= TableValue(BLACK_INDEX, ADVISOR, black[13]) + TableValue(BLACK_INDEX, ADVISOR, black[14]) +
             penalty(blackKing);
        // The black mirror checks blackKing >= 9 so that the square behind the king stays on the
        // board.
        if (blackKing >= 9 && blackKing < BOARD_SIZE && Holds(*this, blackKing - 9, SIDE_BLACK, ADVISOR))
            s += blackKing != 22 && Holds(*this, 13, SIDE_BLACK, ADVISOR) ? 200 : 100;
    }

    // Neighbours are tested within the pawn's row only (a pawn on column 8 has no right-hand neighbour).
    const int blackKingRow = blackKing < BOARD_SIZE ? SquareRow(blackKing) : 0;
    // A missing king's row defaults to its home edge.
    const int redKingRow = redKing < BOARD_SIZE ? SquareRow(redKing) : 9;
    for (int slot = 6; slot <= 10; ++slot) {
        int p = red[slot];
        if (p >= BOARD_SIZE) continue;
        int column = SquareColumn(p);
        s += TableValue(RED_INDEX, PAWN, p);
        // Below 45 a red pawn has crossed the river. On the two rows nearest black's edge, it
        // scores 50 unless it is behind black's king row. Elsewhere across the river it gains the
        // pair bonus with a right-hand partner. Next to or in front of a black elephant or advisor
        // it earns 30. An uncrossed pawn earns 40 when the three squares ahead hold no black pawn.
        if (p < 45) {
            if (p < 18) {
                if (SquareRow(p) >= blackKingRow) s += 50;
            } else if (column != 8 && Holds(*this, p + 1, SIDE_RED, PAWN)) {
                s += PAWN_PAIR_BONUS[p];
            }
            if (p > 8 &&
                ((column > 0 && HoldsDefender(*this, p - 1, SIDE_BLACK)) ||
                 (column < 8 && HoldsDefender(*this, p + 1, SIDE_BLACK)) || HoldsDefender(*this, p - 9, SIDE_BLACK)))
                s += 30;
        } else if (!Holds(*this, p - 9, SIDE_BLACK, PAWN) && !Holds(*this, p - 18, SIDE_BLACK, PAWN) &&
                   !Holds(*this, p - 27, SIDE_BLACK, PAWN)) {
            s += 40;
        }
    }
    for (int slot = 6; slot <= 10; ++slot) {
        int q = black[slot];
        if (q >= BOARD_SIZE) continue;
        int column = SquareColumn(q);
        s -= TableValue(BLACK_INDEX, PAWN, q);
        if (q >= 45) {
            if (q >= 72) {
                if (SquareRow(q) <= redKingRow) s -= 50;
            } else if (column != 0 && Holds(*this, q - 1, SIDE_BLACK, PAWN)) {
                s -= PAWN_PAIR_BONUS[q];
            }
            if (q < 81 &&
                ((column < 8 && HoldsDefender(*this, q + 1, SIDE_RED)) ||
                 (column > 0 && HoldsDefender(*this, q - 1, SIDE_RED)) || HoldsDefender(*this, q + 9, SIDE_RED)))
                s -= 30;
        } else if (!Holds(*this, q + 9, SIDE_RED, PAWN) && !Holds(*this, q + 18, SIDE_RED, PAWN) &&
                   !Holds(*this, q + 27, SIDE_RED, PAWN)) {
            s -= 40;
        }
    }

    // 12 and 14 flank black's palace centre, and 75 and 77 flank red's. Both red pawns there with
    // black's king on 4 give 150; otherwise any one with black's king on its back rank gives 40.
    uint32_t r = (Holds(*this, 12, SIDE_RED, PAWN) ? 1 : 0) + (Holds(*this, 14, SIDE_RED, PAWN) ? 1 : 0);
    uint32_t b = (Holds(*this, 75, SIDE_BLACK, PAWN) ? 1 : 0) + (Holds(*this, 77, SIDE_BLACK, PAWN) ? 1 : 0);
    if (blackKing == 4 && r == 2)
        s += 150;
    else if (r >= 1 && blackKing < 9)
        s += 40;
    if (redKing == 85 && b == 2)
        s -= 150;
    else if (b >= 1 && redKing > 80 && redKing < BOARD_SIZE)
        s -= 40;

    // Example: b = 1, r = 2 and s = -30 pack to 0x0006FFE2.
    uint32_t word = (b * 4 | r) << 16 | (static_cast<uint32_t>(s) & 0xFFFF);
    if (EvalCacheEntry *entry = evalCache.StructureSlot(structureKey)) {
        entry->keyLow = static_cast<uint32_t>(structureKey);
        entry->keyHigh = static_cast<uint32_t>(structureKey >> 32);
        entry->score = word;
        ++evalStores;
    }
    return word;
}

// Sums of 0/1 tests rather than branches: which pieces have left their squares changes from node to node and is
// not foreseen.
void CEngine::DevelopmentScore(int &redSum, int &blackSum) const {
    // Each test yields 0 or 1, so the terms below are plain weighted sums.
    auto holds = [this](int square, int side, int type) { return Holds(*this, square, side, type) ? 1 : 0; };
    auto rookOrCannon = [&](int square, int side) { return holds(square, side, ROOK) | holds(square, side, CANNON); };
    auto empty = [this](int square) { return board[square] == EMPTY ? 1 : 0; };
    // A rook on the river rows (squares 36-53): the rooks are the pieces of list slots 0 and 1.
    auto rookInRiverRows = [&](int side) {
        const auto &list = pieceLists[SideIndex(side)];
        return (list[0] >= 36 && list[0] <= 53) | (list[1] >= 36 && list[1] <= 53) ? 1 : 0;
    };

    // Black loses 85 for each rook still on its corner and 80 for each knight on its home square.
    int black = -85 * (holds(0, SIDE_BLACK, ROOK) + holds(8, SIDE_BLACK, ROOK));
    black -= 80 * (holds(1, SIDE_BLACK, KNIGHT) + holds(7, SIDE_BLACK, KNIGHT));
    // 60 when a cannon's pawn column is open or the centre pawn has advanced, else 70 for a rook on the river rows.
    const int blackOpen = empty(29) | empty(33) | holds(40, SIDE_BLACK, PAWN);
    black += blackOpen ? 60 : 70 * rookInRiverRows(SIDE_BLACK);
    // A rook or cannon on 30 or 32 costs 70 each.
    black -= 70 * (rookOrCannon(30, SIDE_BLACK) + rookOrCannon(32, SIDE_BLACK));
    // Each side's own knight developed toward the palace centre, as for red.
    black -= 60 * (holds(12, SIDE_BLACK, KNIGHT) | holds(14, SIDE_BLACK, KNIGHT));

    // Only red's home-rook penalty shrinks with history length: at entry 20 it is 20 / 4 - 85 =
    // -80 per rook.
    int red = (currentEntry / 4 - 85) * (holds(81, SIDE_RED, ROOK) + holds(89, SIDE_RED, ROOK));
    red -= 80 * (holds(82, SIDE_RED, KNIGHT) + holds(88, SIDE_RED, KNIGHT));
    const int redOpen = empty(56) | empty(60) | holds(49, SIDE_RED, PAWN);
    red += redOpen ? 60 : 70 * rookInRiverRows(SIDE_RED);
    red -= 70 * (rookOrCannon(57, SIDE_RED) + rookOrCannon(59, SIDE_RED));
    red -= 60 * (holds(75, SIDE_RED, KNIGHT) | holds(77, SIDE_RED, KNIGHT));

    // The results are added to the caller's values, which Evaluate starts at zero.
    redSum += red;
    blackSum += black;
}

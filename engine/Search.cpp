#include "engine/Engine.h"

#include "engine/MoveRules.h"
#include "engine/MoveTables.h"

#include <cassert>
#include <cstdlib>

// The node search below the root and its capture-only quiescence search.

namespace {

// The answers of GenerateQuiescenceCaptures that are not a count.
constexpr int KING_CAPTURE_ANSWER = 65280;
constexpr int LOSING_ONLY_ANSWER = 65535;

// The row of KING_RELATIONS for a palace square.
const std::array<uint8_t, BOARD_SIZE> &RelationsOf(int palaceSquare) {
    const int index = palaceSquare >= 45 ? 1 : 0;
    for (int p = 0; p < 9; ++p)
        if (PALACE_SQUARES[index * 9 + p] == palaceSquare) return KING_RELATIONS[index][p];
    return KING_RELATIONS[index][0];
}

bool HasPiece(const CPosition &p, int square, int side, int type) {
    const PieceCode cell = p.board[square];
    return cell != EMPTY && PieceSideOf(cell) == side && PieceTypeOf(cell) == type;
}

// Counts of the side to move's pieces used by the null move and the extensions.
struct Material {
    int m1;  // rooks + knights
    int m2;  // rooks + cannons + knights
    int m3;  // m2 + pawns
    int all; // rooks + cannons + knights of both sides
};

Material MaterialOf(const CEngine &e) {
    const int side = e.sideToMove;
    const int other = e.otherSide;
    const int rooks = static_cast<int>(e.PieceCount(side, ROOK));
    const int cannons = static_cast<int>(e.PieceCount(side, CANNON));
    const int knights = static_cast<int>(e.PieceCount(side, KNIGHT));
    Material m;
    m.m1 = rooks + knights;
    m.m2 = rooks + cannons + knights;
    m.m3 = m.m2 + static_cast<int>(e.PieceCount(side, PAWN));
    m.all =
        m.m2 + static_cast<int>(e.PieceCount(other, ROOK) + e.PieceCount(other, CANNON) + e.PieceCount(other, KNIGHT));
    return m;
}

// Whether the position after the last move repeats an earlier one since the last capture: the number of
// entries, walking back from the last one, whose key before the move equals the current key.
int Repetitions(const CEngine &e) {
    int count = 0;
    for (int entry = e.currentEntry - 1; entry >= 0; --entry) {
        const HistoryEntry &h = e.history[entry];
        if (h.capturedPiece != EMPTY) break;
        if (h.positionKeyBefore == e.positionKey) ++count;
    }
    return count;
}

// One bit of a position key for RepeatedKeys.
uint64_t KeyBit(PositionKey key) {
    return uint64_t{1} << (key >> 58);
}

// The keys that a repetition walk after a move of this node can meet, as bits: those of the entries back to the
// last capture. (The entry of the move itself holds the node's own key, which the position after a move never
// has.) A position whose key's bit is not among them repeats none.
uint64_t RepeatedKeys(const CEngine &e) {
    uint64_t bits = 0;
    for (int entry = e.currentEntry - 1; entry >= 0; --entry) {
        const HistoryEntry &h = e.history[entry];
        if (h.capturedPiece != EMPTY) break;
        bits |= KeyBit(h.positionKeyBefore);
    }
    return bits;
}

// A node can make its moves only while the history and the move-list area have room for them; otherwise it
// is a leaf.
bool HasRoomForMoves(const CEngine &e) {
    return e.currentEntry + 1 < HISTORY_SIZE && e.listBounds[e.Ply()] + ROOT_MOVE_CAPACITY <= MOVE_LIST_SIZE;
}

} // namespace

void CEngine::UpdateVariation(MoveCode move) {
    const uint32_t row = ply - 1;
    auto &target = pvMoves[row];
    target[0] = move;
    uint32_t length = 1;
    if (ply < MAX_PLY) {
        const auto &child = pvMoves[ply];
        for (uint32_t i = 0; i < pvLength[ply] && length < MAX_PLY; ++i)
            target[length++] = child[i];
    }
    pvLength[row] = length;
}

void CEngine::RewardQuietMove(MoveCode move, int depth) {
    historyTable.Add(sideToMove, move, static_cast<uint32_t>(depth * depth));
    killers.Add(ply, move);
}

int CEngine::Search(int alpha, int beta, int depth, int allowNull, int noRecaptureExtension) {
    if (stopSearch) return alpha;
    if (ply >= MAX_PLY - 1) return beta;
    pvLength[ply - 1] = 0;
    if (!HasRoomForMoves(*this)) return Evaluate(alpha, beta);

    ++nodeCounter;
    // The stop is tested where the node count (quiescence nodes included) is a multiple of 64, at one node in 64
    // on average: often enough to keep a deadline, rarely enough to cost nothing. The count starts again at every
    // root move, whose start and end the root search tests.
    if ((nodeCounter & 63) == 0) {
        if (StopTest()) return alpha;
    } else if (nodeCounter > 500000) {
        nodeTotal += nodeCounter;
        nodeCounter = 0;
        ShowNodes(nodeTotal, timeBudget.Elapsed().total);
    }

    const Material material = MaterialOf(*this);
    const int reduction = depth > 72 && material.m3 > 0 ? 48 : 36;

    // Transposition table: the primary slot, then the secondary one (its neighbour).
    bool skipNull = false;
    bool threat = false;
    hashMove[ply] = NO_MOVE;
    if (const HashEntry *primary = HashSlot(false)) {
        const uint32_t keyLow = static_cast<uint32_t>(positionKey);
        const uint32_t keyHigh = static_cast<uint32_t>(positionKey >> 32);
        for (int secondary = 0; secondary < 2; ++secondary) {
            const HashEntry *slot = primary + secondary;
            if (slot->keyLow != keyLow || slot->keyHigh != keyHigh) continue;
            const MoveCode move = slot->moveScore & MOVE_MASK;
            if (!secondary || hashMove[ply] == NO_MOVE || hashMove[ply] == 0) hashMove[ply] = move;
            const int score = ScoreFromHash(static_cast<int16_t>(slot->moveScore >> 16));
            const int stored = static_cast<int>(slot->depthFlags & HASH_DEPTH_MASK);
            const uint32_t bound = slot->depthFlags & HASH_BOUND_MASK;
            if (slot->depthFlags & HASH_MATE_THREAT) threat = true;
            if (bound == HASH_UPPER_BOUND && stored >= depth - reduction && score < beta) skipNull = true;
            if (stored >= depth && (bound == HASH_EXACT || (bound == HASH_LOWER_BOUND && score >= beta) ||
                                    (bound == HASH_UPPER_BOUND && score <= alpha))) {
                ++hashHits;
                return score;
            }
        }
    }

    // The null move's child (the same key in the other side's table) and the hash move's child come first: their
    // slots load while this node gets ready.
    if (allowNull && depth - reduction >= PLY_UNIT) hashTable.Prefetch(positionKey, otherSide);
    if (depth >= 2 * PLY_UNIT) PrefetchHashSlotsAfter(hashMove[ply]);

    if (material.all < 3) {
        // With fewer than three rooks, cannons and knights on the board no count passes 2, so the counts index
        // the recognizers directly.
        const Recognizer recognizer = RecognizerFor();
        int score;
        if (recognizer && (this->*recognizer)(alpha, beta, depth, score)) return score;
    }

    const bool inCheck = currentEntry > 0 && history[currentEntry - 1].checkFlags == 6;
    const bool isPV =
        ply % 2 ? alpha == searchAlpha && beta == searchBeta : alpha == -searchBeta && beta == -searchAlpha;

    if (inCheck || isPV) {
        if (isPV && (hashMove[ply] == NO_MOVE || hashMove[ply] == 0) && depth >= 36) {
            // Internal iterative deepening: a shallower search of this node supplies its first move.
            int score = Search(alpha, beta, depth - 24, 1, 0);
            if (score <= alpha) score = Search(-10000, beta, depth - 24, 1, 0);
            if (score < beta && pvLength[ply - 1] > 0 && pvMoves[ply - 1][0] != 0) hashMove[ply] = pvMoves[ply - 1][0];
            pvLength[ply - 1] = 0;
            if (stopSearch) return alpha;
        }
    } else if (allowNull && !skipNull && material.m3 > 0 && ply + 3 < LIST_BOUND_COUNT) {
        const int start = listBounds[ply];
        listBounds[ply + 1] = listBounds[ply + 2] = listBounds[ply + 3] = start;
        ++ply;
        std::swap(sideToMove, otherSide);
        const int nullDepth = depth - reduction;
        const int score = nullDepth >= PLY_UNIT ? -Search(-beta, 1 - beta, nullDepth, 0, 0) : -Quiesce(-beta, 1 - beta);
        std::swap(sideToMove, otherSide);
        --ply;
        if (stopSearch) return alpha;
        if (score >= beta) {
            StoreHash(HASH_LOWER_BOUND, depth, score, hashMove[ply], threat);
            return score;
        }
        if (score <= static_cast<int>(ply) - 9999) threat = true;
    }

    const int alphaOnEntry = alpha;
    // The other king is never attacked here: the other side's last move was legal (or it passed while not in
    // check). So a move gives check only along the lines through its from- and to-squares, which is all the
    // partial test after the move examines.
    assert(!IsInCheck(otherSide));
    const uint64_t repeatedKeys = RepeatedKeys(*this);
    MoveCode best = NO_MOVE;
    int searched = 0;
    int stage = 0;
    int index = 0;
    for (;;) {
        const MoveCode move = inCheck ? NextEvasion(stage, index) : NextMove(stage, index);
        if (move == NO_MOVE) break;
        // A single evasion: the picker's list holds it alone (or is empty when it was the hash move).
        const bool singleEvasion =
            inCheck && searched == 0 && listBounds[ply + 1] - listBounds[ply] + (index == listBounds[ply] ? 1 : 0) == 1;
        const int from = MoveFrom(move);
        const int to = MoveTo(move);
        const PieceCode mover = board[from];
        const int moverSide = sideToMove;
        // Below a frontier node most children are quiescence nodes, which never probe the table: the slots of
        // those that do are loaded once their depth is known.
        const bool frontier = depth < 2 * PLY_UNIT;
        // The children of other nodes probe: the next one's slots load while this one is searched.
        if (!frontier && !inCheck) PrefetchHashSlotsAfter(PeekNextMove(stage, index));
        MakeNodeMove(move, !frontier);
        HistoryEntry &entry = history[currentEntry - 1];
        if (!inCheck && IsKingAttackedAfterMove(from, to, moverSide)) {
            UnmakeNodeMove();
            continue;
        }
        const bool mayRepeat = (repeatedKeys & KeyBit(positionKey)) != 0;
        if (!inCheck && mayRepeat && Repetitions(*this) >= 2) {
            UnmakeNodeMove();
            continue;
        }
        const bool givesCheck = IsKingAttackedAfterMove(from, to, sideToMove);
        if (givesCheck && mayRepeat && Repetitions(*this) >= 1) {
            UnmakeNodeMove();
            continue;
        }
        entry.checkFlags = givesCheck ? 6 : 10;

        const PieceCode victim = entry.capturedPiece;
        const int type = PieceTypeOf(mover);
        int extension = 0;
        int cut = 0;
        int childNoRecapture = 0;
        if (givesCheck) {
            extension = 12;
        } else {
            extension = threat ? 9 : 0;
            bool recapture = false;
            if (victim != EMPTY) {
                const HistoryEntry *previous = currentEntry >= 2 ? &history[currentEntry - 2] : nullptr;
                if (!noRecaptureExtension && previous && MoveTo(previous->move) == to &&
                    previous->capturedPiece != EMPTY &&
                    std::abs(PIECE_VALUES[PieceTypeOf(victim)] - PIECE_VALUES[PieceTypeOf(previous->capturedPiece)]) <
                        150) {
                    extension += iteration < ply ? 4 : 9;
                    childNoRecapture = 1;
                    recapture = true;
                } else if (PieceTypeOf(victim) == ADVISOR || PieceTypeOf(victim) == ELEPHANT) {
                    extension += 4;
                }
            }
            if (!recapture) {
                if (extension < 12) {
                    if (type == PAWN && material.m2 <= 4) {
                        const int forward = moverSide == SIDE_RED ? -BOARD_COLUMNS : BOARD_COLUMNS;
                        const int row = SquareRow(to);
                        if (to == 12 || to == 14 || to == 75 || to == 77 ||
                            (to - from == forward && row != 4 && row != 5))
                            extension += 9;
                    } else if (type == CANNON && material.m1 > 0) {
                        if (moverSide == SIDE_BLACK && HasPiece(*this, 85, SIDE_RED, KING) &&
                            (RelationsOf(67)[from] & (RELATION_COLUMN | RELATION_LEFT | RELATION_RIGHT)))
                            extension += iteration < ply ? 4 : 9;
                        else if (moverSide == SIDE_RED && HasPiece(*this, 4, SIDE_BLACK, KING) &&
                                 (RelationsOf(4)[from] & (RELATION_COLUMN | RELATION_LEFT | RELATION_RIGHT)))
                            extension += 9;
                    }
                }
                if (!inCheck && !isPV && extension == 0 && depth >= 24 && depth < 48) {
                    // Futility: the mover's view of the position after the move, on a lazy window below alpha.
                    ++futilityTests;
                    const int margin = depth < 36 ? 200 : 400;
                    const int lower = std::max(alpha - (depth < 36 ? 250 : 450), -10000);
                    if (-Evaluate(-beta, -lower) + margin < alpha) cut = depth < 36 ? 24 : 36;
                }
            }
        }
        if (singleEvasion) {
            extension += 9;
            ++singleEvasions;
        }
        if (extension > 0) {
            extension = std::min(extension, 12);
            if (ply > 2 * iteration) extension /= 2;
        }
        const int childDepth = depth - PLY_UNIT + extension - cut;
        if (frontier && childDepth >= PLY_UNIT) hashTable.Prefetch(positionKey, sideToMove);

        auto quiesce = [&](int a, int b) {
            if (ply > deepestPly) {
                deepestPly = ply;
                ShowDepth(static_cast<int>(iteration), static_cast<int>(deepestPly), static_cast<int>(maxIterations),
                          1);
            }
            return -Quiesce(-b, -a);
        };
        auto child = [&](int a, int b) {
            return childDepth >= PLY_UNIT ? -Search(-b, -a, childDepth, 1, childNoRecapture) : quiesce(a, b);
        };
        int score;
        if (searched == 0) {
            score = child(alpha, beta);
        } else {
            score = child(alpha, alpha + 1);
            if (score > alpha && score < beta) score = child(alpha, beta);
        }
        ++searched;
        UnmakeNodeMove();
        if (stopSearch) return alpha;
        if (score > alpha && score < beta) UpdateVariation(move);

        if (score >= beta) {
            StoreHash(HASH_LOWER_BOUND, depth, score, move, threat);
            if (victim == EMPTY) RewardQuietMove(move, depth);
            return score;
        }
        if (score > alpha) {
            alpha = score;
            best = move;
        }
    }

    if (stopSearch) return alpha;
    if (searched == 0) {
        const int score = static_cast<int>(ply) - 10001;
        StoreHash(HASH_EXACT, depth, score, NO_MOVE, threat);
        return score;
    }
    if (best != NO_MOVE && board[MoveTo(best)] == EMPTY) RewardQuietMove(best, depth);
    StoreHash(alpha == alphaOnEntry ? HASH_UPPER_BOUND : HASH_EXACT, depth, alpha, best, threat);
    return alpha;
}

namespace {

template <int SIDE> struct QuiescenceSide {
    static constexpr int INDEX = SideIndex(SIDE);
    static constexpr int ENEMY = OtherSide(SIDE);
    static MoveListEntry Capture(const MoveTableEntry &e, int victim) {
        return SIDE == SIDE_RED ? e.redCapture[victim] : e.blackCapture[victim];
    }
};

// The captures of one side for the quiescence search, piece group by piece group in list-slot order (the
// slots of a type are fixed: rooks 0-1, cannons 2-3, knights 4-5, pawns 6-10, elephants 11-12, advisors 13-14,
// king 15), each piece's targets in move-table order. Each step answers true when it found a capture of the
// enemy king, which ends the generation.
template <int SIDE> struct QuiescenceGenerator {
    using S = QuiescenceSide<SIDE>;
    CEngine &e;
    const MoveTableSet &tables;
    int &end;
    bool leftOut = false;

    // `cell` holds an enemy piece.
    template <int TYPE> bool Add(int from, const MoveTableEntry &entry, PieceCode cell) {
        const int victim = PieceTypeOf(cell);
        if (victim == KING) return true;
        const bool minorVictim = victim == PAWN || victim == ELEPHANT || victim == ADVISOR;
        MoveListEntry added;
        if ((TYPE == ROOK && victim != ROOK) || ((TYPE == CANNON || TYPE == KNIGHT) && minorVictim)) {
            const int value = e.ExchangeValue(from, entry.target);
            if (value < 0) {
                leftOut = true;
                return false;
            }
            added = static_cast<MoveListEntry>(12288 + std::min(value, 4095)) << 16 | entry.move;
        } else {
            if (TYPE == KING && e.IsPalaceSquareAttacked(entry.target, S::ENEMY)) return false;
            added = S::Capture(entry, victim);
        }
        if (end < MOVE_LIST_SIZE) e.moveList[end++] = added;
        return false;
    }

    // A rook's first piece of each ray, a cannon's first piece beyond its screen, a stepping piece's target
    // holding an enemy piece with its leg or eye free.
    template <int TYPE> bool Piece(const MoveTable &table, int from) {
        if constexpr (TYPE == ROOK || TYPE == CANNON) {
            return LinePiece<TYPE>(table, from);
        } else {
            if (!ReachesAnyOf<TYPE, SIDE>(e.SideRows(SideIndex(S::ENEMY)), from)) return false;
            const int base = from * table.stride;
            const int n = table.count[from];
            const MoveCell *cells = table.cells.data() + base;
            for (int i = 0; i < n; ++i) {
                const PieceCode cell = e.board[cells[i].target];
                if (!(cell & S::ENEMY)) continue;
                // Only knights (leg) and elephants (eye) can be blocked.
                if constexpr (TYPE == KNIGHT || TYPE == ELEPHANT)
                    if (e.board[cells[i].leg] != EMPTY) continue;
                if (Add<TYPE>(from, table.entries[base + i], cell)) return true;
            }
            return false;
        }
    }

    // A rook's first piece of each ray, a cannon's first piece beyond its screen, read from the occupancy masks.
    template <int TYPE> bool LinePiece(const MoveTable &table, int from) {
        static_assert(MOVE_TABLE_STRIDES[TABLE_ROOK] == 17 && MOVE_TABLE_STRIDES[TABLE_CANNON] == 17);
        const int base = from * 17;
        return VisitRayPieces<TYPE == CANNON>(
            e.RowOccupancy(SQUARE_LINES[from].row), e.columnOccupancy[SQUARE_LINES[from].column], from,
            [&](int index, int to) {
                const PieceCode cell = e.board[to];
                return (cell & S::ENEMY) && Add<TYPE>(from, table.entries[base + index], cell);
            });
    }

    template <int TYPE> bool Group(int firstSlot, int lastSlot) {
        const MoveTable &table = MoveTableOf(tables, TYPE, S::INDEX);
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int from = e.pieceLists[S::INDEX][slot];
            if (from < BOARD_SIZE && Piece<TYPE>(table, from)) return true;
        }
        return false;
    }

    bool All() {
        return Group<ROOK>(0, 1) || Group<CANNON>(2, 3) || Group<KNIGHT>(4, 5) || Group<PAWN>(6, 10) ||
               Group<ELEPHANT>(11, 12) || Group<ADVISOR>(13, 14) || Group<KING>(15, 15);
    }
};

template <int SIDE> int GenerateQuiescenceCapturesOf(CEngine &e) {
    int &end = e.listBounds[e.Ply() + 1];
    const int start = e.listBounds[e.Ply()];
    end = start;
    QuiescenceGenerator<SIDE> generator{e, GetMoveTables(), end};
    const bool kingCapture = generator.All();
    e.listBounds[e.Ply() + 2] = end;
    if (kingCapture) return KING_CAPTURE_ANSWER;
    const int count = end - start;
    return count == 0 && generator.leftOut ? LOSING_ONLY_ANSWER : count;
}

} // namespace

int CEngine::GenerateQuiescenceCaptures() {
    return sideToMove == SIDE_RED ? GenerateQuiescenceCapturesOf<SIDE_RED>(*this)
                                  : GenerateQuiescenceCapturesOf<SIDE_BLACK>(*this);
}

bool CEngine::IsPalaceSquareAttacked(int square, int bySide) const {
    if (!OnBoard(square)) return false;
    // "Toward" leads from the square to the attacker's half, "away" to the defender's back rank.
    const int toward = bySide == SIDE_RED ? BOARD_COLUMNS : -BOARD_COLUMNS;
    const int row = SquareRow(square);
    const int column = SquareColumn(square);
    auto is = [&](int s, int type) { return OnBoard(s) && HasPiece(*this, s, bySide, type); };

    // Toward the attacker along the column: an adjacent rook or pawn, a first piece that is a rook or king, or
    // a cannon right behind the first piece.
    const int near = square + toward;
    if (is(near, ROOK) || is(near, PAWN)) return true;
    int first = -1;
    for (int s = near; OnBoard(s); s += toward) {
        if (board[s] == EMPTY) continue;
        if (first < 0) {
            first = s;
            if (is(s, ROOK) || is(s, KING)) return true;
            continue;
        }
        if (is(s, CANNON)) return true;
        break;
    }
    // Along the row on both sides.
    for (int step : {-1, 1}) {
        const int adjacent = column + step;
        if (adjacent < 0 || adjacent >= BOARD_COLUMNS) continue;
        if (is(square + step, ROOK) || is(square + step, PAWN)) return true;
        bool screen = false;
        for (int c = adjacent; c >= 0 && c < BOARD_COLUMNS; c += step) {
            const int s = row * BOARD_COLUMNS + c;
            if (board[s] == EMPTY) continue;
            if (!screen) {
                if (is(s, ROOK)) return true;
                screen = true;
                continue;
            }
            if (is(s, CANNON)) return true;
            break;
        }
    }
    // Knights with their leg free: the leg is the square diagonal to the target toward the knight.
    static constexpr int KNIGHT_STEPS[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    for (const auto &step : KNIGHT_STEPS) {
        const int r = row + step[0];
        const int c = column + step[1];
        if (r < 0 || r >= BOARD_ROWS || c < 0 || c >= BOARD_COLUMNS || !is(r * BOARD_COLUMNS + c, KNIGHT)) continue;
        const int leg = (row + (step[0] > 0 ? 1 : -1)) * BOARD_COLUMNS + column + (step[1] > 0 ? 1 : -1);
        if (board[leg] == EMPTY) return true;
    }
    // Away from the attacker, inside the palace rows only: an adjacent rook, or two squares away a cannon over
    // an occupied square or a rook over an empty one.
    auto inPalaceRows = [&](int s) {
        return OnBoard(s) && (bySide == SIDE_RED ? SquareRow(s) <= 2 : SquareRow(s) >= 7);
    };
    const int away1 = square - toward;
    const int away2 = square - 2 * toward;
    if (inPalaceRows(away1)) {
        if (is(away1, ROOK)) return true;
        if (inPalaceRows(away2) &&
            ((is(away2, CANNON) && board[away1] != EMPTY) || (is(away2, ROOK) && board[away1] == EMPTY)))
            return true;
    }
    return false;
}

int CEngine::Quiesce(int alpha, int beta) {
    ++nodeCounter;
    pvLength[ply - 1] = 0;
    const int stand = Evaluate(alpha, beta);
    if (stand > alpha) {
        if (stand >= beta) return stand;
        alpha = stand;
    }
    // At the bounds of the per-ply tables, the history or the move lists the static score stands.
    if (ply + 2 >= MAX_PLY || !HasRoomForMoves(*this)) return stand;

    const int count = GenerateQuiescenceCaptures();
    if (count == KING_CAPTURE_ANSWER) return 10001 - static_cast<int>(ply);
    if (count == LOSING_ONLY_ANSWER) return alpha;
    if (count == 0) return stand;

    const int start = listBounds[ply];
    const int end = listBounds[ply + 1];
    MoveCode move = NO_MOVE;
    while (TakeBestMove(start, end, move)) {
        MakeNodeMove(move, false);
        const int score = -Quiesce(-beta, -alpha);
        UnmakeNodeMove();
        if (score > alpha) {
            if (score >= beta) return score;
            alpha = score;
            UpdateVariation(move);
        }
    }
    return alpha;
}

#include "engine/EvalTerms.h"

#include "engine/BoardGeometry.h"

#include <algorithm>
#include <cstdlib>

// Every term is written once, for red as the board stands. Black's terms are the same in black's view: rows
// mirrored (square s seen as (9 - row) x 9 + column, columns unchanged), colours exchanged. The few places where
// black's terms differ from the mirror of red's are marked.

namespace {

template <int SIDE> struct View {
    static constexpr bool RED = SIDE == SIDE_RED;
    static constexpr int US = SIDE;
    static constexpr int THEM = OtherSide(SIDE);
    static constexpr int INDEX = SideIndex(SIDE);
    static constexpr int ENEMY = SideIndex(OtherSide(SIDE));

    // Board square of a square in this side's view (and back: the mapping is its own inverse).
    static constexpr int Square(int view) { return RED ? view : BOARD_GEOMETRY.mirrored[view]; }

    const CPosition &p;

    PieceCode Cell(int view) const { return p.board[Square(view)]; }
    bool Empty(int view) const { return Cell(view) == EMPTY; }
    bool Own(int view) const { return (Cell(view) & US) != 0; }
    bool Enemy(int view) const { return (Cell(view) & THEM) != 0; }
    bool OwnIs(int view, int type) const { return (Cell(view) & KindBit(US, type)) != 0; }
    bool EnemyIs(int view, int type) const { return (Cell(view) & KindBit(THEM, type)) != 0; }
    int OwnCount(int type) const { return static_cast<int>(p.PieceCount(US, type)); }
    int EnemyCount(int type) const { return static_cast<int>(p.PieceCount(THEM, type)); }
    // View square of an own piece in a list slot, -1 when captured.
    int OwnPiece(int slot) const {
        int square = p.pieceLists[INDEX][slot];
        return square < BOARD_SIZE ? Square(square) : -1;
    }
    int EnemyKing() const {
        int square = p.pieceLists[ENEMY][KING_SLOT];
        return square < BOARD_SIZE ? Square(square) : -1;
    }
};

// A knight's jumps from a view square, as board squares (leg and target), each with 1 when it lands in the
// enemy half (view rows 0-4); by side index and view square.
struct KnightJump {
    uint8_t leg;
    uint8_t target;
    uint8_t forward;
};
struct KnightJumps {
    std::array<KnightJump, 8> jumps;
    int count;
};
using KnightJumpTable = std::array<std::array<KnightJumps, BOARD_SIZE>, 2>;

constexpr KnightJumpTable KNIGHT_JUMPS = [] {
    constexpr int JUMPS[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    KnightJumpTable table{};
    for (int index = 0; index < 2; ++index) {
        auto board = [index](int view) {
            return index == 1 ? view : (9 - SquareRow(view)) * BOARD_COLUMNS + SquareColumn(view);
        };
        for (int k = 0; k < BOARD_SIZE; ++k) {
            KnightJumps &jumps = table[index][k];
            jumps.count = 0;
            const int row = SquareRow(k);
            const int column = SquareColumn(k);
            for (const auto &j : JUMPS) {
                const int r = row + j[0];
                const int c = column + j[1];
                if (r < 0 || r > 9 || c < 0 || c > 8) continue;
                const int leg = j[0] == 2 || j[0] == -2 ? k + 9 * (j[0] / 2) : k + j[1] / 2;
                jumps.jumps[jumps.count++] = {static_cast<uint8_t>(board(leg)),
                                              static_cast<uint8_t>(board(r * BOARD_COLUMNS + c)),
                                              static_cast<uint8_t>(r <= 4 ? 1 : 0)};
            }
        }
    }
    return table;
}();

int Row(int view) {
    return RowOf(view);
}

int Column(int view) {
    return ColumnOf(view);
}

// Pieces strictly between two squares of one row or one column; `ownPawnsTwice` counts own pawns in the own
// half (view rows 5-9) twice.
template <int SIDE> int PiecesBetween(const View<SIDE> &v, int a, int b, bool ownPawnsTwice) {
    int step = Row(a) == Row(b) ? 1 : BOARD_COLUMNS;
    if (a > b) std::swap(a, b);
    int n = 0;
    for (int s = a + step; s < b; s += step) {
        if (v.Empty(s)) continue;
        ++n;
        if (ownPawnsTwice && v.OwnIs(s, PAWN) && Row(s) >= 5) ++n;
    }
    return n;
}

template <int SIDE> void CannonTerms(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    int king = v.EnemyKing();
    if (king < 0 || v.OwnCount(CANNON) == 0 || v.OwnCount(ROOK) + v.OwnCount(KNIGHT) == 0) return;
    bool fullAttack = v.OwnCount(ROOK) == 2 && v.OwnCount(CANNON) + v.OwnCount(KNIGHT) >= 2;
    bool twoAdvisors = v.EnemyCount(ADVISOR) == 2;
    for (int slot : {2, 3}) {
        int c = v.OwnPiece(slot);
        if (c < 0) continue;
        if (Row(c) == Row(king)) {
            int n = PiecesBetween(v, c, king, false);
            int bonus = 0;
            if (n == 1 || n == 2)
                bonus = 200;
            else if (n == 0 && twoAdvisors)
                bonus = fullAttack ? 320 : 200;
            if (bonus) {
                w.sum[I] += bonus;
                if (c < king) {
                    w.cannonFlags[I] |= 2;
                    ++w.leftAttackers[I];
                } else {
                    w.cannonFlags[I] |= 4;
                    ++w.rightAttackers[I];
                }
            }
        } else if (Column(c) == Column(king)) {
            if (c < king) continue;
            int n = PiecesBetween(v, c, king, true);
            if (n == 1 || n == 2) {
                w.sum[I] += c - king > 27 ? 200 : 220;
                w.cannonFlags[I] |= 1;
            } else if (n == 0 && twoAdvisors) {
                w.sum[I] += fullAttack ? 420 : 280;
                w.cannonFlags[I] |= 1;
            }
        } else if (Row(c) <= 1) {
            if (king != 4) w.sum[I] += 40;
        } else if (c > 37) {
            if ((Column(c) == 2 && v.EnemyIs(2, ELEPHANT)) || (Column(c) == 6 && v.EnemyIs(6, ELEPHANT)))
                w.sum[I] += 50;
        }
    }
    if ((w.cannonFlags[I] & 1) && (w.cannonFlags[I] & 6)) w.sum[I] += 160;
}

// Of the squares 1..count beyond a view row in one direction (rowStep +1 down, -1 up the rows), how many lie
// in the enemy half (view rows 0-4).
inline int EnemyHalfSquares(int row, int rowStep, int count) {
    if (rowStep > 0) return std::clamp(4 - row, 0, count);
    return std::max(0, count - std::max(1, row - 4) + 1);
}

// Squares a rook may move to along its column in one direction (+9 down, -9 up), with the edge-row rule.
// Adds the counted squares of the enemy half to `enemyHalf` and leaves the last counted square in `last`.
template <int SIDE>
[[gnu::always_inline]] inline int ColumnReach(const View<SIDE> &v, int rook, int step, int &enemyHalf, int &last) {
    const int row = Row(rook);
    // The edge row (0 or 9) is the last square of the column in either direction.
    const int cells = step > 0 ? 9 - row : row;
    const PieceCode *cell = &v.p.board[View<SIDE>::Square(rook)];
    const int boardStep = View<SIDE>::RED ? step : -step;
    // The counted squares are the first `count` ones.
    int count = 0;
    for (int i = 1; i <= cells; ++i) {
        cell += boardStep;
        if (*cell != EMPTY) {
            if (*cell & View<SIDE>::THEM) count = i;
            break;
        }
        if (i == cells) {
            // An empty edge square counts only right next to the rook; for black not on red's back rank.
            if (i == 1 && (View<SIDE>::RED || step > 0)) count = 1;
            break;
        }
        count = i;
    }
    last = rook + step * count;
    enemyHalf += EnemyHalfSquares(row, step > 0 ? 1 : -1, count);
    return count;
}

template <int SIDE> [[gnu::always_inline]] inline int RowReach(const View<SIDE> &v, int rook, int step) {
    const int cells = step > 0 ? 8 - Column(rook) : Column(rook);
    const PieceCode *cell = &v.p.board[View<SIDE>::Square(rook)];
    for (int i = 1; i <= cells; ++i) {
        cell += step;
        if (*cell != EMPTY) return (*cell & View<SIDE>::THEM) ? i : i - 1;
    }
    return cells;
}

// Red only: a cannon on the rook's farthest square or right behind it, facing a black rook further up.
void BatteryTerm(const View<SIDE_RED> &v, int f, EvalWork &w) {
    if (Row(f) == 0) return;
    int p;
    if (PieceTypeOf(v.Cell(f)) == CANNON)
        p = f;
    else if (v.Empty(f) && PieceTypeOf(v.Cell(f - 9)) == CANNON)
        p = f - 9;
    else
        return;
    bool redCannon = v.OwnIs(p, CANNON);
    if (redCannon ? !(p >= 18 && p < 63) : p < 36) return;
    int above = p - 9;
    while (above >= 0 && v.Empty(above))
        above -= 9;
    if (above < 0 || !v.EnemyIs(above, ROOK)) return;
    if (redCannon)
        w.sum[1] += p < 36 ? 110 : 80;
    else
        w.sum[0] += p > 63 ? 110 : 80;
}

template <int SIDE> void RookTerms(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    int mobility = 0;
    int enemyHalf = 0;
    for (int slot : {0, 1}) {
        int q = v.OwnPiece(slot);
        if (q < 0) continue;
        int row = Row(q);
        int along = RowReach(v, q, -1) + RowReach(v, q, 1);
        mobility += along;
        if (row <= 4) enemyHalf += along;
        if (Column(q) <= 4) ++w.leftAttackers[I];
        if (Column(q) >= 4) ++w.rightAttackers[I];

        int lastDown = q;
        int farthest = q;
        int down = ColumnReach(v, q, BOARD_COLUMNS, enemyHalf, lastDown);
        int up = ColumnReach(v, q, -BOARD_COLUMNS, enemyHalf, farthest);
        mobility += down + up;
        if ((row <= 4 && down > 4 - row) || (row >= 5 && up > row - 5)) w.sum[I] += 30;
        w.rookFarthest[I][w.rookCount[I]++] = farthest;
        if constexpr (View<SIDE>::RED) BatteryTerm(v, farthest, w);
    }
    for (int k = 0; k < w.rookCount[I]; ++k) {
        if (Row(w.rookFarthest[I][k]) <= 1) {
            w.sum[I] += 100;
            ++w.rooksReachingBackRows[I];
        }
    }
    w.sum[I] += 5 * (mobility + enemyHalf);
}

template <int SIDE> bool RookReaches(const EvalWork &w, int view) {
    constexpr int I = View<SIDE>::INDEX;
    for (int k = 0; k < w.rookCount[I]; ++k)
        if (w.rookFarthest[I][k] == view) return true;
    return false;
}

template <int SIDE> void KnightTerms(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    constexpr int E = View<SIDE>::ENEMY;
    int king = v.EnemyKing();
    int knights[2];
    int count = 0;
    int activity = 0;
    for (int slot : {4, 5}) {
        int k = v.OwnPiece(slot);
        if (k < 0) continue;
        knights[count++] = k;
        int row = Row(k);
        int column = Column(k);
        int moves = 0;
        int forward = 0;
        const KnightJumps &jumps = KNIGHT_JUMPS[View<SIDE>::INDEX][k];
        for (int j = 0; j < jumps.count; ++j) {
            const KnightJump &jump = jumps.jumps[j];
            const int free =
                static_cast<int>(v.p.board[jump.leg] == EMPTY) & static_cast<int>((v.p.board[jump.target] & SIDE) == 0);
            moves += free;
            forward += free & jump.forward;
        }
        if (row >= 6) {
            if (k == 76 && v.OwnCount(ADVISOR) == 2) {
                if (w.cannonFlags[E] & 1)
                    w.sum[I] -= 150;
                else if (moves == 0)
                    w.sum[I] -= 100;
            }
            if ((k == 63 && v.OwnIs(45, PAWN)) || (k == 71 && v.OwnIs(53, PAWN))) w.sum[I] += 40;
        }
        if (row <= 5) {
            if ((column < 4 && v.EnemyIs(2, ELEPHANT)) || (column > 4 && v.EnemyIs(6, ELEPHANT))) w.sum[E] += 50;
            if (king >= 0 && std::abs(row - Row(king)) <= 4 && std::abs(column - Column(king)) <= 4) {
                w.sum[I] += 100;
                ++w.knightsNearKing[I];
                if (column <= 4) ++w.leftAttackers[I];
                if (column >= 4) ++w.rightAttackers[I];
            }
        }
        if (forward > 0 && v.OwnCount(ROOK) + v.OwnCount(CANNON) < 4) w.sum[I] += 150;
        activity += moves + forward;
    }
    if (count == 2 && std::abs(Row(knights[0]) - Row(knights[1])) < 5 &&
        std::abs(Column(knights[0]) - Column(knights[1])) < 5)
        w.sum[I] += 120;
    w.sum[I] += (6 - 2 * v.OwnCount(ROOK)) * activity;
}

template <int SIDE> void ElephantTerms(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    if (v.OwnCount(ELEPHANT) == 2 && v.OwnIs(67, ELEPHANT)) {
        if ((v.OwnIs(83, ELEPHANT) && v.Empty(75)) || (v.OwnIs(87, ELEPHANT) && v.Empty(77))) w.sum[I] += 50;
    }
    if (v.OwnCount(ELEPHANT) > 0 && !v.Own(67)) {
        if (v.OwnIs(47, ELEPHANT) && v.Enemy(57)) w.sum[I] -= 30;
        if (v.OwnIs(51, ELEPHANT) && v.Enemy(59)) w.sum[I] -= 30;
    }
}

template <int SIDE> void ThinDefenceTerms(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    constexpr int E = View<SIDE>::ENEMY;
    if (v.OwnCount(ROOK) == 0 || v.OwnCount(PAWN) == 0) return;
    if (v.EnemyCount(ELEPHANT) < 2 && v.OwnCount(CANNON) > 0) w.sum[E] -= 70;
    if (v.EnemyCount(ADVISOR) < 2) {
        if (w.rooksReachingBackRows[I] == 2) w.sum[E] -= 200;
        if (w.knightsNearKing[I] > 0) w.sum[E] -= 80 * v.OwnCount(ROOK);
    }
}

template <int SIDE> void PalaceTerms(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    constexpr int E = View<SIDE>::ENEMY;
    if (v.EnemyCount(ADVISOR) == 2 && v.EnemyIs(13, ADVISOR)) {
        int corner = v.EnemyIs(3, ADVISOR) ? 5 : v.EnemyIs(5, ADVISOR) ? 3 : -1;
        if (corner >= 0 && RookReaches<SIDE>(w, corner)) w.sum[E] -= 80;
    }
    int centre = PieceTypeOf(v.Cell(13));
    if (v.Enemy(13) && (centre == ROOK || centre == CANNON || centre == KNIGHT || centre == KING)) {
        if ((v.EnemyIs(3, ADVISOR) && RookReaches<SIDE>(w, 3)) || (v.EnemyIs(5, ADVISOR) && RookReaches<SIDE>(w, 5)))
            w.sum[I] += 40;
    }
    if (w.leftAttackers[I] != 0 && v.EnemyIs(21, ADVISOR)) w.sum[E] += 40;
    if (w.rightAttackers[I] != 0 && v.EnemyIs(23, ADVISOR)) w.sum[E] += 40;
}

template <int SIDE> void AttackCountTerms(EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    int pawns = w.palacePawns[I];
    int count = w.knightsNearKing[I] + w.rooksReachingBackRows[I] + (w.cannonFlags[I] != 0 || pawns > 0 ? 1 : 0) +
                (pawns > 0 ? 1 : 0);
    if (count >= 3) w.sum[I] += 50 * count;
    if (w.leftAttackers[I] == 1 && (w.cannonFlags[I] & 2)) w.sum[I] -= 100;
    if (w.rightAttackers[I] == 1 && (w.cannonFlags[I] & 4)) w.sum[I] -= 100;
    if (count == 1 && w.knightsNearKing[I] > 0) w.sum[I] -= 70;
    if (w.leftAttackers[I] >= 3 || w.rightAttackers[I] >= 3) w.sum[I] += 200;
}

template <int SIDE> void DefensiveCannonTerm(const View<SIDE> &v, EvalWork &w) {
    constexpr int I = View<SIDE>::INDEX;
    int majors = v.OwnCount(ROOK) + v.OwnCount(CANNON) + v.OwnCount(KNIGHT);
    if (v.OwnCount(CANNON) == 0 || majors > 3 || v.OwnCount(ELEPHANT) + v.OwnCount(ADVISOR) == 0) return;
    for (int slot : {2, 3}) {
        int c = v.OwnPiece(slot);
        if (c >= 63) {
            w.sum[I] += 100;
            return;
        }
    }
}

} // namespace

void CannonAndRookTerms(const CPosition &position, EvalWork &work) {
    View<SIDE_RED> red{position};
    View<SIDE_BLACK> black{position};
    CannonTerms(red, work);
    CannonTerms(black, work);
    RookTerms(red, work);
    RookTerms(black, work);
}

void KnightAndPalaceTerms(const CPosition &position, EvalWork &work) {
    View<SIDE_RED> red{position};
    View<SIDE_BLACK> black{position};
    KnightTerms(red, work);
    KnightTerms(black, work);
    ElephantTerms(red, work);
    ElephantTerms(black, work);
    ThinDefenceTerms(red, work);
    ThinDefenceTerms(black, work);
    PalaceTerms(red, work);
    PalaceTerms(black, work);
    AttackCountTerms<SIDE_RED>(work);
    AttackCountTerms<SIDE_BLACK>(work);
    DefensiveCannonTerm(red, work);
    DefensiveCannonTerm(black, work);
}

#include "engine/EvalTerms.h"

#include "engine/BoardGeometry.h"
#include "engine/Occupancy.h"

#include <algorithm>
#include <cstdlib>

// Every term is written once, for red as the board stands. Black's terms are the same in black's view: rows
// mirrored (square s seen as (9 - row) x 9 + column, columns unchanged), colours exchanged. The few places where
// black's terms differ from the mirror of red's are marked. Each side's terms are summed as its own gains minus
// what they give the other side, so red's result minus black's is red's sum minus black's. Everything is
// inlined into one function so that the running sums and the values shared between terms stay in registers.

namespace {

template <int SIDE> struct View {
    static constexpr bool RED = SIDE == SIDE_RED;
    static constexpr int US = SIDE;
    static constexpr int THEM = OtherSide(SIDE);
    static constexpr int INDEX = SideIndex(SIDE);
    static constexpr int ENEMY = SideIndex(THEM);
    // The board step of one row toward this side's own back rank.
    static constexpr int DOWN = RED ? BOARD_COLUMNS : -BOARD_COLUMNS;

    // Board square of a square in this side's view (and back: the mapping is its own inverse).
    static constexpr int Square(int view) { return RED ? view : BOARD_GEOMETRY.mirrored[view]; }

    const CPosition &p;

    PieceCode Cell(int view) const { return p.board[Square(view)]; }
    bool Empty(int view) const { return Cell(view) == EMPTY; }
    bool Own(int view) const { return (Cell(view) & US) != 0; }
    bool Enemy(int view) const { return (Cell(view) & THEM) != 0; }
    bool OwnIs(int view, int type) const { return (Cell(view) & KindBit(US, type)) != 0; }
    bool EnemyIs(int view, int type) const { return (Cell(view) & KindBit(THEM, type)) != 0; }
    int OwnCount(int type) const { return static_cast<int>(p.pieceCounts[INDEX * 7 + type]); }
    int EnemyCount(int type) const { return static_cast<int>(p.pieceCounts[ENEMY * 7 + type]); }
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

// What one side's cannon and rook terms found, for its knight, palace and attack-count terms.
struct Attack {
    // Bit 1 a cannon on the enemy king's column, bit 2 on its row to its left, bit 4 to its right.
    int cannonFlags = 0;
    // Pieces bearing on the enemy's left half (columns 0-4) and right half (columns 4-8).
    int leftAttackers = 0;
    int rightAttackers = 0;
    // Bit 0 a rook's farthest square toward the enemy back rank is view square 3, bit 1 view square 5.
    int cornerReach = 0;
    int rooksReachingBackRows = 0;
    int knightsNearKing = 0;
};

// The column part of a rook's terms by view row and the squares it may move to down and up its column: five
// per square and per square in the enemy half, 30 when it may cross the river, 100 when its farthest square up
// is on the enemy's two back rows (then `backRows` is 1).
struct RookColumnTerm {
    int16_t score;
    uint8_t backRows;
};
using RookColumnTable = std::array<std::array<std::array<RookColumnTerm, BOARD_ROWS>, BOARD_ROWS>, BOARD_ROWS>;

constexpr RookColumnTable ROOK_COLUMN_TERMS = [] {
    RookColumnTable table{};
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int down = 0; down <= 9 - row; ++down) {
            for (int up = 0; up <= row; ++up) {
                const int enemyHalf = std::clamp(4 - row, 0, down) + std::max(0, up - std::max(1, row - 4) + 1);
                const bool crosses = (row <= 4 && down > 4 - row) || (row >= 5 && up > row - 5);
                const bool backRows = row - up <= 1;
                table[row][down][up] = {
                    static_cast<int16_t>(5 * (down + up + enemyHalf) + (crosses ? 30 : 0) + (backRows ? 100 : 0)),
                    static_cast<uint8_t>(backRows ? 1 : 0)};
            }
        }
    }
    return table;
}();

// Bit 0 for view square 3, bit 1 for view square 5: the palace corners a rook's farthest square may be.
constexpr std::array<uint8_t, BOARD_SIZE> CORNER_BITS = [] {
    std::array<uint8_t, BOARD_SIZE> bits{};
    bits[3] = 1;
    bits[5] = 2;
    return bits;
}();

// A knight's jumps from a view square in four pairs, each pair behind one leg (the adjacent square of a row or
// column): the leg and the two targets as board squares. A missing leg or target is the knight's own square,
// which holds the knight: a leg there is blocked and a target there is never free. Bit j of `forward` is set
// when target j lands in the enemy half (view rows 0-4). By side index and view square.
struct KnightJumps {
    std::array<uint8_t, 4> legs;
    std::array<uint8_t, 8> targets;
    uint8_t forward;
};
using KnightJumpTable = std::array<std::array<KnightJumps, BOARD_SIZE>, 2>;

constexpr KnightJumpTable KNIGHT_JUMPS = [] {
    // Leg (row, column) offsets and, for each, the two targets' offsets.
    constexpr int LEGS[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    constexpr int TARGETS[4][2][2] = {{{-2, -1}, {-2, 1}}, {{2, -1}, {2, 1}}, {{-1, -2}, {1, -2}}, {{-1, 2}, {1, 2}}};
    KnightJumpTable table{};
    for (int index = 0; index < 2; ++index) {
        auto board = [index](int row, int column) {
            return static_cast<uint8_t>((index == 1 ? row : 9 - row) * BOARD_COLUMNS + column);
        };
        for (int k = 0; k < BOARD_SIZE; ++k) {
            KnightJumps &jumps = table[index][k];
            const int row = SquareRow(k);
            const int column = SquareColumn(k);
            const uint8_t self = board(row, column);
            jumps.forward = 0;
            for (int l = 0; l < 4; ++l) {
                const int legRow = row + LEGS[l][0];
                const int legColumn = column + LEGS[l][1];
                const bool legOn = legRow >= 0 && legRow <= 9 && legColumn >= 0 && legColumn <= 8;
                jumps.legs[l] = legOn ? board(legRow, legColumn) : self;
                for (int t = 0; t < 2; ++t) {
                    const int r = row + TARGETS[l][t][0];
                    const int c = column + TARGETS[l][t][1];
                    const bool on = r >= 0 && r <= 9 && c >= 0 && c <= 8;
                    jumps.targets[2 * l + t] = on ? board(r, c) : self;
                    if (on && r <= 4) jumps.forward |= static_cast<uint8_t>(1 << (2 * l + t));
                }
            }
        }
    }
    return table;
}();

// Board squares whose knight has all four legs and eight targets on the board (rows 2-7, columns 2-6).
constexpr std::array<bool, BOARD_SIZE> KNIGHT_INTERIOR = [] {
    std::array<bool, BOARD_SIZE> interior{};
    for (int k = 0; k < BOARD_SIZE; ++k)
        interior[k] = SquareRow(k) >= 2 && SquareRow(k) <= 7 && SquareColumn(k) >= 2 && SquareColumn(k) <= 6;
    return interior;
}();

// The legs and targets of KNIGHT_JUMPS as board offsets from an interior knight, for one side's view.
struct KnightOffsets {
    std::array<int, 4> legs;
    std::array<int, 8> targets;
};
template <int SIDE>
constexpr KnightOffsets KNIGHT_OFFSETS = [] {
    // Board square 40 (row 4, column 4) is view square 40 for red and 49 for black.
    constexpr int board = 4 * BOARD_COLUMNS + 4;
    constexpr int index = SideIndex(SIDE);
    const KnightJumps &jumps = KNIGHT_JUMPS[index][index == 1 ? board : 5 * BOARD_COLUMNS + 4];
    KnightOffsets offsets{};
    for (int l = 0; l < 4; ++l)
        offsets.legs[l] = jumps.legs[l] - board;
    for (int t = 0; t < 8; ++t)
        offsets.targets[t] = jumps.targets[t] - board;
    return offsets;
}();

// Set bits of a byte.
constexpr std::array<uint8_t, 256> BIT_COUNTS = [] {
    std::array<uint8_t, 256> counts{};
    for (int i = 1; i < 256; ++i)
        counts[i] = static_cast<uint8_t>(counts[i / 2] + (i & 1));
    return counts;
}();

inline int Row(int view) {
    return RowOf(view);
}

inline int Column(int view) {
    return ColumnOf(view);
}

// Pieces on the board cells strictly between two cells of one line (`step` 1 along a row, 9 along a column);
// with `ownPawnsTwice` an own pawn in the own half counts twice.
template <int SIDE, bool OWN_PAWNS_TWICE>
[[gnu::always_inline]] inline int PiecesBetween(const View<SIDE> &v, int a, int b, int step) {
    if (a > b) std::swap(a, b);
    int n = 0;
    for (int s = a + step; s < b; s += step) {
        const PieceCode cell = v.p.board[s];
        if (cell == EMPTY) continue;
        ++n;
        if constexpr (OWN_PAWNS_TWICE) {
            const bool ownHalf = View<SIDE>::RED ? s >= 45 : s < 45;
            if ((cell & KindBit(SIDE, PAWN)) && ownHalf) ++n;
        }
    }
    return n;
}

template <int SIDE> [[gnu::always_inline]] inline int CannonTerms(const View<SIDE> &v, int king, Attack &a) {
    using V = View<SIDE>;
    const int rooks = v.OwnCount(ROOK);
    const int cannons = v.OwnCount(CANNON);
    const int knights = v.OwnCount(KNIGHT);
    if (king < 0 || cannons == 0 || rooks + knights == 0) return 0;
    const bool fullAttack = rooks == 2 && cannons + knights >= 2;
    const bool twoAdvisors = v.EnemyCount(ADVISOR) == 2;
    const int kingRow = Row(king);
    const int kingColumn = Column(king);
    int sum = 0;
    for (int slot = 2; slot <= 3; ++slot) {
        const int c = v.OwnPiece(slot);
        if (c < 0) continue;
        if (Row(c) == kingRow) {
            const int n = PiecesBetween<SIDE, false>(v, V::Square(c), V::Square(king), 1);
            int bonus = 0;
            if (n == 1 || n == 2)
                bonus = 200;
            else if (n == 0 && twoAdvisors)
                bonus = fullAttack ? 320 : 200;
            if (bonus) {
                sum += bonus;
                if (c < king) {
                    a.cannonFlags |= 2;
                    ++a.leftAttackers;
                } else {
                    a.cannonFlags |= 4;
                    ++a.rightAttackers;
                }
            }
        } else if (Column(c) == kingColumn) {
            if (c < king) continue;
            const int n = PiecesBetween<SIDE, true>(v, V::Square(c), V::Square(king), BOARD_COLUMNS);
            if (n == 1 || n == 2) {
                sum += c - king > 27 ? 200 : 220;
                a.cannonFlags |= 1;
            } else if (n == 0 && twoAdvisors) {
                sum += fullAttack ? 420 : 280;
                a.cannonFlags |= 1;
            }
        } else if (Row(c) <= 1) {
            if (king != 4) sum += 40;
        } else if (c > 37) {
            if ((Column(c) == 2 && v.EnemyIs(2, ELEPHANT)) || (Column(c) == 6 && v.EnemyIs(6, ELEPHANT))) sum += 50;
        }
    }
    if ((a.cannonFlags & 1) && (a.cannonFlags & 6)) sum += 160;
    return sum;
}

// Squares a rook may move to in one direction along its column (board step STEP): the `run` empty cells before
// the first piece and that piece when it is an enemy. Without a piece on the ray (`run` == `cells`) its last cell,
// empty, is read instead. The reaches have no branches: where the first piece stands is what the processor
// cannot foresee.
template <int SIDE, int STEP>
[[gnu::always_inline]] inline int RayMoves(const CPosition &p, int square, int run, int cells) {
    const PieceCode first = p.board[square + STEP * std::min(run + 1, cells)];
    return run + ((first & View<SIDE>::THEM) ? 1 : 0);
}

// Squares a rook may move to along its row, toward higher columns or lower ones. From the row's masks of both
// sides: the first piece's bit in the enemy's mask tells whether it may be taken (no bit past either edge).
template <int SIDE, bool HIGHER> [[gnu::always_inline]] inline int RowReach(const CPosition &p, int row, int column) {
    const uint32_t enemy = p.SideRows(View<SIDE>::ENEMY)[row];
    const uint32_t mask = enemy | p.SideRows(View<SIDE>::INDEX)[row];
    const int run = EmptyRun<HIGHER>(mask, column, 8);
    if constexpr (HIGHER) return run + static_cast<int>(enemy >> (column + 1 + run) & 1);
    return run + static_cast<int>(enemy << 1 >> (column - run) & 1);
}

// The same along its column toward higher rows or lower ones, up to the edge row (0 or 9). The empty edge cell
// counts only right next to the rook, and with EDGE_NEXT only.
template <int SIDE, bool HIGHER, bool EDGE_NEXT>
[[gnu::always_inline]] inline int ColumnReach(const CPosition &p, int square, int row, int column) {
    const int cells = HIGHER ? 9 - row : row;
    const int run = EmptyRun<HIGHER>(p.columnOccupancy[column], row, 9);
    const int emptyEdge = (run == cells) & (cells > (EDGE_NEXT ? 1 : 0));
    return RayMoves < SIDE, HIGHER ? BOARD_COLUMNS : -BOARD_COLUMNS > (p, square, run, cells) - emptyEdge;
}

// Red only: a cannon on the rook's farthest square or right behind it, facing a black rook further up. Answers
// red's gain minus black's.
[[gnu::always_inline]] inline int BatteryTerm(const View<SIDE_RED> &v, int f) {
    if (f < 9) return 0;
    int p;
    if (PieceTypeOf(v.Cell(f)) == CANNON)
        p = f;
    else if (v.Empty(f) && PieceTypeOf(v.Cell(f - 9)) == CANNON)
        p = f - 9;
    else
        return 0;
    const bool redCannon = v.OwnIs(p, CANNON);
    if (redCannon ? !(p >= 18 && p < 63) : p < 36) return 0;
    int above = p - 9;
    while (above >= 0 && v.Empty(above))
        above -= 9;
    if (above < 0 || !v.EnemyIs(above, ROOK)) return 0;
    if (redCannon) return p < 36 ? 110 : 80;
    return p > 63 ? -110 : -80;
}

template <int SIDE>
[[gnu::always_inline]] inline int RookTerms(const View<SIDE> &v, Attack &a, PieceTermDetail *detail) {
    using V = View<SIDE>;
    int sum = 0;
    for (int slot = 0; slot <= 1; ++slot) {
        const int square = v.p.pieceLists[V::INDEX][slot];
        if (square >= BOARD_SIZE) continue;
        const int q = V::Square(square);
        const int row = Row(q);
        const int column = Column(q);
        const int boardRow = SquareRow(square);
        const int along = RowReach<SIDE, false>(v.p, boardRow, column) + RowReach<SIDE, true>(v.p, boardRow, column);
        // Five per square, and five more per square in the enemy half (view rows 0-4).
        sum += (row <= 4 ? 10 : 5) * along;
        if (column <= 4) ++a.leftAttackers;
        if (column >= 4) ++a.rightAttackers;

        // Black's rook does not count the empty cell of red's back rank right below it.
        const int down = ColumnReach<SIDE, V::RED, true>(v.p, square, boardRow, column);
        const int up = ColumnReach<SIDE, !V::RED, V::RED>(v.p, square, boardRow, column);
        const RookColumnTerm &term = ROOK_COLUMN_TERMS[row][down][up];
        sum += term.score;
        a.rooksReachingBackRows += term.backRows;
        const int farthest = q - BOARD_COLUMNS * up;
        a.cornerReach |= CORNER_BITS[farthest];
        if (detail) detail->rookFarthest[slot] = farthest;
        if constexpr (V::RED) sum += BatteryTerm(v, farthest);
    }
    return sum;
}

template <int SIDE>
[[gnu::always_inline]] inline int KnightTerms(const View<SIDE> &v, int king, int enemyCannonFlags, Attack &a) {
    using V = View<SIDE>;
    const int rooks = v.OwnCount(ROOK);
    int sum = 0;
    int knights[2];
    int count = 0;
    int activity = 0;
    for (int slot = 4; slot <= 5; ++slot) {
        const int k = v.OwnPiece(slot);
        if (k < 0) continue;
        knights[count++] = k;
        const int row = Row(k);
        const int column = Column(k);
        // Bit j set when target j is a move: its leg empty and no own piece on it.
        const KnightJumps &jumps = KNIGHT_JUMPS[V::INDEX][k];
        const PieceCode *board = v.p.board.data();
        unsigned free = 0;
        auto addLeg = [&free](int l, PieceCode leg, PieceCode first, PieceCode second) {
            const unsigned legFree = leg == EMPTY ? 3u : 0u;
            const unsigned targets = ((first & SIDE) == 0 ? 1u : 0u) | ((second & SIDE) == 0 ? 2u : 0u);
            free |= (targets & legFree) << (2 * l);
        };
        const int square = V::Square(k);
        if (KNIGHT_INTERIOR[square]) {
            // Every leg and target on the board: fixed offsets from the knight's cell.
            const PieceCode *cell = board + square;
            for (int l = 0; l < 4; ++l)
                addLeg(l, cell[KNIGHT_OFFSETS<SIDE>.legs[l]], cell[KNIGHT_OFFSETS<SIDE>.targets[2 * l]],
                       cell[KNIGHT_OFFSETS<SIDE>.targets[2 * l + 1]]);
        } else {
            for (int l = 0; l < 4; ++l)
                addLeg(l, board[jumps.legs[l]], board[jumps.targets[2 * l]], board[jumps.targets[2 * l + 1]]);
        }
        const int moves = BIT_COUNTS[free];
        const int forward = BIT_COUNTS[free & jumps.forward];
        if (row >= 6) {
            if (k == 76 && v.OwnCount(ADVISOR) == 2) {
                if (enemyCannonFlags & 1)
                    sum -= 150;
                else if (moves == 0)
                    sum -= 100;
            }
            if ((k == 63 && v.OwnIs(45, PAWN)) || (k == 71 && v.OwnIs(53, PAWN))) sum += 40;
        } else {
            if ((column < 4 && v.EnemyIs(2, ELEPHANT)) || (column > 4 && v.EnemyIs(6, ELEPHANT))) sum -= 50;
            if (king >= 0 && std::abs(row - Row(king)) <= 4 && std::abs(column - Column(king)) <= 4) {
                sum += 100;
                ++a.knightsNearKing;
                if (column <= 4) ++a.leftAttackers;
                if (column >= 4) ++a.rightAttackers;
            }
        }
        if (forward > 0 && rooks + v.OwnCount(CANNON) < 4) sum += 150;
        activity += moves + forward;
    }
    if (count == 2 && std::abs(Row(knights[0]) - Row(knights[1])) < 5 &&
        std::abs(Column(knights[0]) - Column(knights[1])) < 5)
        sum += 120;
    return sum + (6 - 2 * rooks) * activity;
}

template <int SIDE> [[gnu::always_inline]] inline int ElephantTerms(const View<SIDE> &v) {
    const int elephants = v.OwnCount(ELEPHANT);
    if (elephants == 0) return 0;
    int sum = 0;
    if (elephants == 2 && v.OwnIs(67, ELEPHANT)) {
        if ((v.OwnIs(83, ELEPHANT) && v.Empty(75)) || (v.OwnIs(87, ELEPHANT) && v.Empty(77))) sum += 50;
    }
    if (!v.Own(67)) {
        if (v.OwnIs(47, ELEPHANT) && v.Enemy(57)) sum -= 30;
        if (v.OwnIs(51, ELEPHANT) && v.Enemy(59)) sum -= 30;
    }
    return sum;
}

template <int SIDE> [[gnu::always_inline]] inline int ThinDefenceTerms(const View<SIDE> &v, const Attack &a) {
    const int rooks = v.OwnCount(ROOK);
    if (rooks == 0 || v.OwnCount(PAWN) == 0) return 0;
    int sum = 0;
    if (v.EnemyCount(ELEPHANT) < 2 && v.OwnCount(CANNON) > 0) sum += 70;
    if (v.EnemyCount(ADVISOR) < 2) {
        if (a.rooksReachingBackRows == 2) sum += 200;
        if (a.knightsNearKing > 0) sum += 80 * rooks;
    }
    return sum;
}

template <int SIDE> [[gnu::always_inline]] inline int PalaceTerms(const View<SIDE> &v, const Attack &a) {
    int sum = 0;
    const bool advisorOn3 = v.EnemyIs(3, ADVISOR);
    const bool advisorOn5 = v.EnemyIs(5, ADVISOR);
    if (v.EnemyCount(ADVISOR) == 2 && v.EnemyIs(13, ADVISOR)) {
        // The rook reaches the corner the other advisor left.
        const int corner = advisorOn3 ? 2 : advisorOn5 ? 1 : 0;
        if (a.cornerReach & corner) sum += 80;
    }
    const PieceCode centre = v.Cell(13);
    const int centreType = PieceTypeOf(centre);
    if ((centre & View<SIDE>::THEM) &&
        (centreType == ROOK || centreType == CANNON || centreType == KNIGHT || centreType == KING)) {
        if ((advisorOn3 && (a.cornerReach & 1)) || (advisorOn5 && (a.cornerReach & 2))) sum += 40;
    }
    if (a.leftAttackers != 0 && v.EnemyIs(21, ADVISOR)) sum -= 40;
    if (a.rightAttackers != 0 && v.EnemyIs(23, ADVISOR)) sum -= 40;
    return sum;
}

[[gnu::always_inline]] inline int AttackCountTerms(const Attack &a, int palacePawns) {
    int sum = 0;
    const int count = a.knightsNearKing + a.rooksReachingBackRows + (a.cannonFlags != 0 || palacePawns > 0 ? 1 : 0) +
                      (palacePawns > 0 ? 1 : 0);
    if (count >= 3) sum += 50 * count;
    if (a.leftAttackers == 1 && (a.cannonFlags & 2)) sum -= 100;
    if (a.rightAttackers == 1 && (a.cannonFlags & 4)) sum -= 100;
    if (count == 1 && a.knightsNearKing > 0) sum -= 70;
    if (a.leftAttackers >= 3 || a.rightAttackers >= 3) sum += 200;
    return sum;
}

template <int SIDE> [[gnu::always_inline]] inline int DefensiveCannonTerm(const View<SIDE> &v) {
    const int cannons = v.OwnCount(CANNON);
    const int majors = v.OwnCount(ROOK) + cannons + v.OwnCount(KNIGHT);
    if (cannons == 0 || majors > 3 || v.OwnCount(ELEPHANT) + v.OwnCount(ADVISOR) == 0) return 0;
    for (int slot = 2; slot <= 3; ++slot)
        if (v.OwnPiece(slot) >= 63) return 100;
    return 0;
}

void Report(const Attack &a, PieceTermDetail &detail) {
    detail.cannonFlags = a.cannonFlags;
    detail.rooksReachingBackRows = a.rooksReachingBackRows;
    detail.knightsNearKing = a.knightsNearKing;
}

template <bool DETAIL>
PieceTermScores AllTerms(const CPosition &position, uint32_t palacePawns, std::array<PieceTermDetail, 2> *detail) {
    const View<SIDE_RED> red{position};
    const View<SIDE_BLACK> black{position};
    const int blackKing = red.EnemyKing();
    const int redKing = black.EnemyKing();
    Attack r;
    Attack b;
    const int beforeCut = CannonTerms(red, blackKing, r) - CannonTerms(black, redKing, b) +
                          RookTerms(red, r, DETAIL ? &(*detail)[SideIndex(SIDE_RED)] : nullptr) -
                          RookTerms(black, b, DETAIL ? &(*detail)[SideIndex(SIDE_BLACK)] : nullptr);
    int rest = KnightTerms(red, blackKing, b.cannonFlags, r) - KnightTerms(black, redKing, r.cannonFlags, b);
    rest += ElephantTerms(red) - ElephantTerms(black);
    rest += ThinDefenceTerms(red, r) - ThinDefenceTerms(black, b);
    rest += PalaceTerms(red, r) - PalaceTerms(black, b);
    rest += AttackCountTerms(r, static_cast<int>(palacePawns & 3)) -
            AttackCountTerms(b, static_cast<int>(palacePawns >> 2 & 3));
    rest += DefensiveCannonTerm(red) - DefensiveCannonTerm(black);
    if constexpr (DETAIL) {
        Report(r, (*detail)[SideIndex(SIDE_RED)]);
        Report(b, (*detail)[SideIndex(SIDE_BLACK)]);
    }
    return {beforeCut, beforeCut + rest};
}

} // namespace

PieceTermScores PieceTerms(const CPosition &position, uint32_t palacePawns, std::array<PieceTermDetail, 2> *detail) {
    return detail ? AllTerms<true>(position, palacePawns, detail) : AllTerms<false>(position, palacePawns, nullptr);
}

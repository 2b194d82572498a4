#include "engine/Engine.h"

#include "engine/EvalTables.h"
#include "engine/MoveRules.h"
#include "engine/MoveTables.h"

#include <algorithm>

// Static exchange evaluation: the material balance of a capture followed by the best recaptures of both sides,
// worked out on the board in place.

namespace {

constexpr int MAX_SWAP_EXCHANGES = 32;

uint32_t AttackerEntry(int square, int type) {
    return static_cast<uint32_t>(square) | static_cast<uint32_t>(type) << 8;
}

int AttackerSquare(uint32_t entry) {
    return static_cast<int>(entry & 0xFF);
}

int AttackerValue(uint32_t entry) {
    return EXCHANGE_VALUES[entry >> 8];
}

// The squares around a target square that the attacker collection and the swap-list test look at.
struct ExchangeSquares {
    // Left, right, up, down: the squares of each line from the target outward.
    std::array<std::array<int8_t, 9>, 4> lines{};
    // Elephants and advisors that attack the square from a point of the same set (elephants with their eye).
    std::array<std::array<int8_t, 2>, 4> elephants{};
    uint8_t elephantCount = 0;
    std::array<int8_t, 4> advisors{};
    uint8_t advisorCount = 0;
    // The diagonal neighbours on which an advisor can stand (its points), each with the two knight squares that
    // use it as their leg and the elephant square that uses it as its eye (-1 off the board).
    std::array<std::array<int8_t, 4>, 4> diagonals{};
    uint8_t diagonalCount = 0;
};

constexpr bool IsPointOf(const int *points, int count, int square) {
    for (int i = 0; i < count; ++i)
        if (points[i] == square) return true;
    return false;
}

constexpr std::array<ExchangeSquares, BOARD_SIZE> BuildExchangeSquares() {
    std::array<ExchangeSquares, BOARD_SIZE> table{};
    constexpr int DIRECTIONS[4] = {-1, 1, -9, 9};
    for (int square = 0; square < BOARD_SIZE; ++square) {
        ExchangeSquares &t = table[square];
        const int row = SquareRow(square);
        const int column = SquareColumn(square);
        for (int d = 0; d < 4; ++d) {
            const int direction = DIRECTIONS[d];
            int n = 0;
            for (int s = square + direction; s >= 0 && s < BOARD_SIZE; s += direction) {
                if ((direction == 1 || direction == -1) && SquareRow(s) != row) break;
                t.lines[d][n++] = static_cast<int8_t>(s);
            }
        }
        for (const auto *points : {BLACK_ELEPHANT_POINTS.data(), RED_ELEPHANT_POINTS.data()}) {
            if (!IsPointOf(points, 7, square)) continue;
            for (int d : {-20, -16, 16, 20})
                if (IsPointOf(points, 7, square + d))
                    t.elephants[t.elephantCount++] = {static_cast<int8_t>(square + d),
                                                      static_cast<int8_t>(square + d / 2)};
        }
        for (const auto *points : {BLACK_ADVISOR_POINTS.data(), RED_ADVISOR_POINTS.data()}) {
            if (!IsPointOf(points, 5, square)) continue;
            for (int d : {-10, -8, 8, 10})
                if (IsPointOf(points, 5, square + d)) t.advisors[t.advisorCount++] = static_cast<int8_t>(square + d);
        }
        for (int rowStep : {-1, 1}) {
            for (int columnStep : {-1, 1}) {
                const int c = column + columnStep;
                const int diagonal = square + 9 * rowStep + columnStep;
                if (c < 0 || c > 8 || diagonal < 0 || diagonal >= BOARD_SIZE) continue;
                if (!IsPointOf(BLACK_ADVISOR_POINTS.data(), 5, diagonal) &&
                    !IsPointOf(RED_ADVISOR_POINTS.data(), 5, diagonal))
                    continue;
                const int knightA = diagonal + 9 * rowStep;
                const int knightB = diagonal + columnStep;
                const int elephant = diagonal + 9 * rowStep + columnStep;
                const bool outerColumn = c + columnStep >= 0 && c + columnStep <= 8;
                t.diagonals[t.diagonalCount++] = {
                    static_cast<int8_t>(diagonal),
                    static_cast<int8_t>(knightA >= 0 && knightA < BOARD_SIZE ? knightA : -1),
                    static_cast<int8_t>(outerColumn ? knightB : -1),
                    static_cast<int8_t>(outerColumn && elephant >= 0 && elephant < BOARD_SIZE ? elephant : -1)};
            }
        }
    }
    return table;
}

constexpr std::array<ExchangeSquares, BOARD_SIZE> EXCHANGE_SQUARES = BuildExchangeSquares();

// The first of a side's two knight slots.
constexpr int KNIGHT_SLOTS = 4;

// By the rows and columns from a knight to a square it attacks (+2 each): the step from the knight to its leg;
// 0 where a knight does not attack.
constexpr std::array<std::array<int8_t, 5>, 5> KNIGHT_LEGS = [] {
    std::array<std::array<int8_t, 5>, 5> legs{};
    for (int rowStep = -2; rowStep <= 2; ++rowStep) {
        for (int columnStep = -2; columnStep <= 2; ++columnStep) {
            const int rows = rowStep < 0 ? -rowStep : rowStep;
            const int columns = columnStep < 0 ? -columnStep : columnStep;
            if (rows == 2 && columns == 1) legs[rowStep + 2][columnStep + 2] = static_cast<int8_t>(rowStep * 9 / 2);
            if (rows == 1 && columns == 2) legs[rowStep + 2][columnStep + 2] = static_cast<int8_t>(columnStep / 2);
        }
    }
    return legs;
}();

int KnightLeg(int rowStep, int columnStep) {
    if (static_cast<unsigned>(rowStep + 2) > 4 || static_cast<unsigned>(columnStep + 2) > 4) return 0;
    return KNIGHT_LEGS[rowStep + 2][columnStep + 2];
}

// One side's attackers of a square in ascending exchange value: pawns, elephants and advisors (250), knights
// (600), cannons (650), rooks (1400), the king.
struct AttackerList {
    std::array<uint32_t, 16> minors;
    std::array<uint32_t, 16> knights;
    std::array<uint32_t, 4> cannons;
    std::array<uint32_t, 4> rooks;
    int minorCount = 0;
    int knightCount = 0;
    int cannonCount = 0;
    int rookCount = 0;
    uint32_t king = 0;
    bool hasKing = false;

    int CopyTo(std::array<uint32_t, 16> &out) const {
        int n = 0;
        auto put = [&](uint32_t entry) {
            if (n < 16) out[n++] = entry;
        };
        for (int i = 0; i < minorCount; ++i)
            put(minors[i]);
        for (int i = 0; i < knightCount; ++i)
            put(knights[i]);
        for (int i = 0; i < cannonCount; ++i)
            put(cannons[i]);
        for (int i = 0; i < rookCount; ++i)
            put(rooks[i]);
        if (hasKing) put(king);
        return n;
    }
};

// The pieces of a line from a square outward, nearest first, from the line's occupancy bits: those above the
// square's bit taken lowest first, or those below it taken highest first. Next answers the piece's index in the
// line (its distance - 1).
template <bool BELOW> struct LinePieces {
    uint32_t bits;
    int origin;

    LinePieces(uint32_t mask, int position)
        : bits(BELOW ? mask & BitsBelow(position) : mask >> (position + 1)), origin(position) {}
    bool Any() const { return bits != 0; }
    int Next() {
        if constexpr (BELOW) {
            const int bit = HighestBit(bits);
            bits ^= 1u << bit;
            return origin - 1 - bit;
        } else {
            const int index = LowestBit(bits);
            bits &= bits - 1;
            return index;
        }
    }
};

// By side index; `exact` answers whether the swap list is exact (see CollectExchangeLists), tested only when
// `testExact` is set.
void CollectBothSides(const CPosition &p, int square, std::array<AttackerList, 2> &sides, bool testExact, bool &exact) {
    const Board &board = p.board;
    const ExchangeSquares &t = EXCHANGE_SQUARES[square];
    const int row = SquareRow(square);
    exact = true;

    // Pawns: from behind (toward their own side), and from beside once they have crossed the river.
    if (square + 9 < BOARD_SIZE && (board[square + 9] & KindBit(SIDE_RED, PAWN)))
        sides[1].minors[sides[1].minorCount++] = AttackerEntry(square + 9, PAWN);
    if (square - 9 >= 0 && (board[square - 9] & KindBit(SIDE_BLACK, PAWN)))
        sides[0].minors[sides[0].minorCount++] = AttackerEntry(square - 9, PAWN);
    const int column = SquareColumn(square);
    for (int index = 0; index < 2; ++index) {
        const bool crossed = index == 1 ? row <= 4 : row >= 5;
        if (!crossed) continue;
        const PieceCode pawn = KindBit(index == 1 ? SIDE_RED : SIDE_BLACK, PAWN);
        AttackerList &list = sides[index];
        if (column > 0 && (board[square - 1] & pawn)) list.minors[list.minorCount++] = AttackerEntry(square - 1, PAWN);
        if (column < 8 && (board[square + 1] & pawn)) list.minors[list.minorCount++] = AttackerEntry(square + 1, PAWN);
    }

    // Elephants and advisors of the side whose points the square is.
    for (int i = 0; i < t.elephantCount; ++i) {
        const PieceCode cell = board[t.elephants[i][0]];
        if (PieceTypeOf(cell) != ELEPHANT || board[t.elephants[i][1]] != EMPTY) continue;
        const int index = SideIndex(PieceSideOf(cell));
        if (!(ALLOWED_SQUARES[index][square] & ALLOWED_SQUARE_BITS[ELEPHANT])) continue;
        AttackerList &list = sides[index];
        list.minors[list.minorCount++] = AttackerEntry(t.elephants[i][0], ELEPHANT);
    }
    for (int i = 0; i < t.advisorCount; ++i) {
        const PieceCode cell = board[t.advisors[i]];
        if (PieceTypeOf(cell) != ADVISOR) continue;
        const int index = SideIndex(PieceSideOf(cell));
        if (!(ALLOWED_SQUARES[index][square] & ALLOWED_SQUARE_BITS[ADVISOR])) continue;
        AttackerList &list = sides[index];
        list.minors[list.minorCount++] = AttackerEntry(t.advisors[i], ADVISOR);
    }

    // Knights with their leg free, from the piece lists (a piece moved or taken by the exchange's trial moves
    // is no longer where its list says: the board decides); a side's two in the order of their squares.
    const SquareLines &target = SQUARE_LINES[square];
    for (int index = 0; index < 2; ++index) {
        int first = p.pieceLists[index][KNIGHT_SLOTS];
        int second = p.pieceLists[index][KNIGHT_SLOTS + 1];
        if (second < first) std::swap(first, second);
        AttackerList &list = sides[index];
        const PieceCode knightBit = KindBit(index == 1 ? SIDE_RED : SIDE_BLACK, KNIGHT);
        for (const int knight : {first, second}) {
            if (knight >= BOARD_SIZE) break;
            const SquareLines &from = SQUARE_LINES[knight];
            const int leg = KnightLeg(target.row - from.row, target.column - from.column);
            if (leg != 0 && (board[knight] & knightBit) && board[knight + leg] == EMPTY)
                list.knights[list.knightCount++] = AttackerEntry(knight, KNIGHT);
        }
    }

    // Rooks and cannons along the four lines; kings next to the square inside their palace. The same walk tests
    // whether a capture could add or remove an attacker along a line.
    const uint32_t rowMask = p.RowOccupancy(row);
    const uint32_t columnMask = p.columnOccupancy[column];
    auto line = [&](const int d, auto pieces) {
        int seen = 0;
        int before = 0;
        int mayLeave = 0;
        bool testing = testExact;
        while (pieces.Any()) {
            const int i = pieces.Next();
            const int s = t.lines[d][i];
            const PieceCode cell = board[s];
            const int type = PieceTypeOf(cell);
            if (seen == 0) {
                if (type == ROOK) {
                    AttackerList &list = sides[SideIndex(PieceSideOf(cell))];
                    if (list.rookCount < 4) list.rooks[list.rookCount++] = AttackerEntry(s, ROOK);
                } else if (type == KING && i == 0 && (ALLOWED_SQUARES[SideIndex(PieceSideOf(cell))][square] & 16)) {
                    AttackerList &list = sides[SideIndex(PieceSideOf(cell))];
                    list.king = AttackerEntry(s, KING);
                    list.hasKing = true;
                }
            } else if (seen == 1 && type == CANNON) {
                AttackerList &list = sides[SideIndex(PieceSideOf(cell))];
                if (list.cannonCount < 4) list.cannons[list.cannonCount++] = AttackerEntry(s, CANNON);
            }
            ++seen;
            if (testing) {
                const int leastBefore = before - mayLeave;
                const bool mayBear = (type == ROOK && leastBefore == 0) ||
                                     (type == CANNON && before >= 1 && leastBefore <= 1) ||
                                     ((type == PAWN || type == KING) && i == 0);
                if (mayBear && ++mayLeave >= 2) {
                    exact = false;
                    testExact = testing = false;
                }
                ++before;
                if (before - mayLeave > 1) testing = false;
            }
            if (seen >= 2 && !testing) break;
        }
    };
    // Left, right, up, down: the order of ExchangeSquares::lines.
    line(0, LinePieces<true>(rowMask, column));
    line(1, LinePieces<false>(rowMask, column));
    line(2, LinePieces<true>(columnMask, row));
    line(3, LinePieces<false>(columnMask, row));
    if (!testExact) return;
    for (int i = 0; i < t.diagonalCount; ++i) {
        const auto &diagonal = t.diagonals[i];
        if (PieceTypeOf(board[diagonal[0]]) != ADVISOR) continue;
        if ((diagonal[1] >= 0 && PieceTypeOf(board[diagonal[1]]) == KNIGHT) ||
            (diagonal[2] >= 0 && PieceTypeOf(board[diagonal[2]]) == KNIGHT) ||
            (diagonal[3] >= 0 && PieceTypeOf(board[diagonal[3]]) == ELEPHANT)) {
            exact = false;
            return;
        }
    }
}

} // namespace

int CEngine::CollectAttackers(int square, int side, std::array<uint32_t, 16> &attackers) {
    std::array<AttackerList, 2> sides;
    bool exact = true;
    CollectBothSides(*this, square, sides, false, exact);
    return sides[SideIndex(side)].CopyTo(attackers);
}

int CEngine::CollectExchangeLists(int square, std::array<uint32_t, 16> &recapturers, int &recapturerCount,
                                  std::array<uint32_t, 16> &capturers, int &capturerCount) {
    // The swap list is exact only when no capture can add or remove another attacker: two pieces that may bear
    // on the square along one line (a piece behind another, a cannon and its screen, a cannon whose second
    // screen may leave), or an advisor whose capture would open a knight's leg or an elephant's eye. Along a
    // line only pieces that bear can leave, so a rook may come to bear when every piece before it may leave,
    // and a cannon when all but one of them may.
    const int capturingSide = PieceSideOf(board[square]);
    std::array<AttackerList, 2> sides;
    bool exact = true;
    CollectBothSides(*this, square, sides, true, exact);
    recapturerCount = sides[SideIndex(OtherSide(capturingSide))].CopyTo(recapturers);
    capturerCount = sides[SideIndex(capturingSide)].CopyTo(capturers);
    return exact ? 1 : 0;
}

int CEngine::ExchangeValue(int from, int to) {
    PieceCode mover = board[from];
    PieceCode captured = board[to];
    board[to] = mover;
    board[from] = EMPTY;
    MoveOccupancy(mover, from, to, captured);
    int v = EXCHANGE_VALUES[PieceTypeOf(captured)];

    std::array<uint32_t, 16> recapturers;
    std::array<uint32_t, 16> capturers;
    int recapturerCount = 0;
    int capturerCount = 0;
    int swapList = CollectExchangeLists(to, recapturers, recapturerCount, capturers, capturerCount);
    exchangeAttackers += static_cast<uint64_t>(recapturerCount + capturerCount);

    int result;
    int moverValue = EXCHANGE_VALUES[PieceTypeOf(mover)];
    if (recapturerCount == 0) {
        result = v;
    } else if (swapList) {
        if (capturerCount == 0) {
            result = v - moverValue;
        } else {
            // g[k]: the balance after k captures, for the side that made capture k; both lists run out.
            std::array<int, MAX_SWAP_EXCHANGES + 2> g{};
            g[0] = v;
            g[1] = moverValue - g[0];
            int k = 1;
            int nextRecapturer = 1;
            int nextCapturer = 0;
            int onSquare = AttackerValue(recapturers[0]);
            while (k < MAX_SWAP_EXCHANGES) {
                if (nextCapturer >= capturerCount) break;
                g[k + 1] = onSquare - g[k];
                ++k;
                onSquare = AttackerValue(capturers[nextCapturer++]);
                if (nextRecapturer >= recapturerCount || k >= MAX_SWAP_EXCHANGES) break;
                g[k + 1] = onSquare - g[k];
                ++k;
                onSquare = AttackerValue(recapturers[nextRecapturer++]);
            }
            for (; k > 0; --k)
                g[k - 1] = -std::max(-g[k - 1], g[k]);
            result = g[0];
        }
    } else {
        int r = -v;
        if (recapturerCount == 1) {
            result = -ExchangeSearch(AttackerSquare(recapturers[0]), to, r);
        } else if (recapturerCount == 2) {
            result = -std::max(ExchangeSearch(AttackerSquare(recapturers[0]), to, r),
                               ExchangeSearch(AttackerSquare(recapturers[1]), to, r));
        } else {
            result = 10000;
            for (int i = 0; i < recapturerCount; ++i)
                result = std::min(result, -ExchangeSearch(AttackerSquare(recapturers[i]), to, r));
        }
    }

    board[from] = mover;
    board[to] = captured;
    MoveOccupancy(mover, from, to, captured);
    if (result >= 0) ++exchangeNonNegative;
    return result;
}

int CEngine::ExchangeSearch(int from, int square, int stand) {
    ++exchangeSearches;
    PieceCode mover = board[from];
    PieceCode captured = board[square];
    board[square] = mover;
    board[from] = EMPTY;
    MoveOccupancy(mover, from, square, captured);
    int c = EXCHANGE_VALUES[PieceTypeOf(captured)] + stand;

    std::array<uint32_t, 16> attackers;
    int n = CollectAttackers(square, OtherSide(PieceSideOf(mover)), attackers);
    int result;
    if (n == 0) {
        result = c;
    } else if (n == 1) {
        result = std::max(stand, -ExchangeSearch(AttackerSquare(attackers[0]), square, -c));
    } else if (n == 2) {
        result = std::max(stand, -std::max(ExchangeSearch(AttackerSquare(attackers[0]), square, -c),
                                           ExchangeSearch(AttackerSquare(attackers[1]), square, -c)));
    } else {
        result = 10000;
        for (int i = 0; i < n; ++i) {
            result = std::min(result, -ExchangeSearch(AttackerSquare(attackers[i]), square, -c));
            if (result < stand) {
                result = stand;
                break;
            }
        }
    }

    board[from] = mover;
    board[square] = captured;
    MoveOccupancy(mover, from, square, captured);
    return result;
}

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

int Sign(int x) {
    return (x > 0) - (x < 0);
}

bool IsPieceOf(PieceCode cell, int side, int type) {
    return (cell & KindBit(side, type)) != 0;
}

bool InPalaceOf(int side, int square) {
    for (int p = 0; p < 9; ++p)
        if (PALACE_SQUARES[SideIndex(side) * 9 + p] == square) return true;
    return false;
}

} // namespace

int CEngine::CollectAttackers(int square, int side, std::array<uint32_t, 16> &attackers) {
    int n = 0;
    auto add = [&](int from, int type) {
        if (n < 16) attackers[n++] = AttackerEntry(from, type);
    };
    const int row = SquareRow(square);
    const int column = SquareColumn(square);
    const bool red = side == SIDE_RED;

    // Pawns: from behind (toward their own side), and from beside once they have crossed the river.
    int behind = square + (red ? 9 : -9);
    if (behind >= 0 && behind < BOARD_SIZE && IsPieceOf(board[behind], side, PAWN)) add(behind, PAWN);
    bool crossed = red ? row <= 4 : row >= 5;
    if (crossed) {
        if (column > 0 && IsPieceOf(board[square - 1], side, PAWN)) add(square - 1, PAWN);
        if (column < 8 && IsPieceOf(board[square + 1], side, PAWN)) add(square + 1, PAWN);
    }

    // Elephants and advisors: their moves are symmetric, so the table of the square lists where they attack from.
    const MoveTableSet &tables = GetMoveTables();
    for (int type : {ELEPHANT, ADVISOR}) {
        const MoveTable &table = tables[type == ELEPHANT ? TABLE_ELEPHANT : TABLE_ADVISOR];
        if (!(ALLOWED_SQUARES[SideIndex(side)][square] & ALLOWED_SQUARE_BITS[type])) continue;
        for (int i = table.first[square]; i >= 0; i = table.entries[i].next) {
            const MoveTableEntry &e = table.entries[i];
            if (IsPieceOf(board[e.target], side, type) && (e.leg < 0 || board[e.leg] == EMPTY)) add(e.target, type);
        }
    }

    // Knights: a knight on a knight's distance whose own leg (beside it, toward the square) is empty.
    const MoveTable &knights = tables[TABLE_KNIGHT];
    for (int i = knights.first[square]; i >= 0; i = knights.entries[i].next) {
        int from = knights.entries[i].target;
        if (!IsPieceOf(board[from], side, KNIGHT)) continue;
        int rowStep = SquareRow(square) - SquareRow(from);
        int leg = rowStep == 2 || rowStep == -2 ? from + 9 * Sign(rowStep) : from + Sign(column - SquareColumn(from));
        if (board[leg] == EMPTY) add(from, KNIGHT);
    }

    // Rooks and cannons along the four lines, in the order left, right, up, down.
    const int directions[4] = {-1, 1, -9, 9};
    for (int direction : directions) {
        bool screen = false;
        for (int s = square + direction; s >= 0 && s < BOARD_SIZE; s += direction) {
            if ((direction == 1 || direction == -1) && SquareRow(s) != row) break;
            PieceCode cell = board[s];
            if (cell == EMPTY) continue;
            if (!screen) {
                if (IsPieceOf(cell, side, ROOK)) add(s, ROOK);
                screen = true;
                continue;
            }
            if (IsPieceOf(cell, side, CANNON)) add(s, CANNON);
            break;
        }
    }

    // The king, next to the square inside its palace.
    if (InPalaceOf(side, square)) {
        for (int step : {-1, 1, -9, 9}) {
            int s = square + step;
            if (s < 0 || s >= BOARD_SIZE || ((step == 1 || step == -1) && SquareRow(s) != row)) continue;
            if (IsPieceOf(board[s], side, KING)) add(s, KING);
        }
    }
    return n;
}

int CEngine::CollectExchangeLists(int square, std::array<uint32_t, 16> &recapturers, int &recapturerCount,
                                  std::array<uint32_t, 16> &capturers, int &capturerCount) {
    int capturingSide = PieceSideOf(board[square]);
    int recapturingSide = OtherSide(capturingSide);
    recapturerCount = CollectAttackers(square, recapturingSide, recapturers);
    capturerCount = CollectAttackers(square, capturingSide, capturers);
    auto byValue = [](uint32_t a, uint32_t b) { return AttackerValue(a) < AttackerValue(b); };
    std::stable_sort(recapturers.begin(), recapturers.begin() + recapturerCount, byValue);
    std::stable_sort(capturers.begin(), capturers.begin() + capturerCount, byValue);

    // The swap list is exact only when no capture can add or remove another attacker: two pieces that may bear
    // on the square along one line (a piece behind another, a cannon and its screen, a cannon whose second
    // screen may leave), or an advisor whose capture would open a knight's leg or an elephant's eye. Along a
    // line only pieces that bear can leave, so a rook may come to bear when every piece before it may leave,
    // and a cannon when all but one of them may.
    const int row = SquareRow(square);
    for (int direction : {-1, 1, -9, 9}) {
        int before = 0;
        int mayLeave = 0;
        for (int s = square + direction; s >= 0 && s < BOARD_SIZE; s += direction) {
            if ((direction == 1 || direction == -1) && SquareRow(s) != row) break;
            PieceCode cell = board[s];
            if (cell == EMPTY) continue;
            int type = PieceTypeOf(cell);
            int leastBefore = before - mayLeave;
            bool mayBear = (type == ROOK && leastBefore == 0) || (type == CANNON && before >= 1 && leastBefore <= 1) ||
                           ((type == PAWN || type == KING) && s == square + direction);
            if (mayBear && ++mayLeave >= 2) return 0;
            ++before;
            if (before - mayLeave > 1) break;
        }
    }
    for (int rowStep : {-1, 1}) {
        for (int columnStep : {-1, 1}) {
            int column = SquareColumn(square) + columnStep;
            int diagonal = square + 9 * rowStep + columnStep;
            if (column < 0 || column > 8 || diagonal < 0 || diagonal >= BOARD_SIZE) continue;
            if (PieceTypeOf(board[diagonal]) != ADVISOR) continue;
            // Knights that use the diagonal cell as their leg, and the elephant that uses it as its eye.
            int knightA = diagonal + 9 * rowStep;
            int knightB = diagonal + columnStep;
            int elephant = diagonal + 9 * rowStep + columnStep;
            bool knightAOn = knightA >= 0 && knightA < BOARD_SIZE;
            bool knightBOn = column + columnStep >= 0 && column + columnStep <= 8;
            bool elephantOn =
                elephant >= 0 && elephant < BOARD_SIZE && column + columnStep >= 0 && column + columnStep <= 8;
            if ((knightAOn && PieceTypeOf(board[knightA]) == KNIGHT) ||
                (knightBOn && PieceTypeOf(board[knightB]) == KNIGHT) ||
                (elephantOn && PieceTypeOf(board[elephant]) == ELEPHANT))
                return 0;
        }
    }
    return 1;
}

int CEngine::ExchangeValue(int from, int to) {
    PieceCode mover = board[from];
    PieceCode captured = board[to];
    board[to] = mover;
    board[from] = EMPTY;
    int v = EXCHANGE_VALUES[PieceTypeOf(captured)];

    std::array<uint32_t, 16> recapturers{};
    std::array<uint32_t, 16> capturers{};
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
    if (result >= 0) ++exchangeNonNegative;
    return result;
}

int CEngine::ExchangeSearch(int from, int square, int stand) {
    ++exchangeSearches;
    PieceCode mover = board[from];
    PieceCode captured = board[square];
    board[square] = mover;
    board[from] = EMPTY;
    int c = EXCHANGE_VALUES[PieceTypeOf(captured)] + stand;

    std::array<uint32_t, 16> attackers{};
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
    return result;
}

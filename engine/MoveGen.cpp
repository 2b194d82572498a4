#include "engine/Engine.h"

#include "engine/MoveRules.h"
#include "engine/MoveTables.h"

#include <cassert>

// The engine's move generators: captures with ordering scores, check evasions and quiet moves, read from the
// precomputed move tables into the list of the current ply.

namespace {

constexpr MoveListEntry RECAPTURE_MARK = 0x80000000u;

template <int SIDE> struct Side {
    static constexpr int INDEX = SideIndex(SIDE);
    static constexpr int ENEMY = OtherSide(SIDE);
    static bool IsOwn(PieceCode c) { return (c & SIDE) != 0; }
    static bool IsEnemy(PieceCode c) { return (c & ENEMY) != 0; }
    static MoveListEntry Quiet(const MoveTableEntry &e) { return SIDE == SIDE_RED ? e.redQuiet : e.blackQuiet; }
    static MoveListEntry Capture(const MoveTableEntry &e, int victim) {
        return SIDE == SIDE_RED ? e.redCapture[victim] : e.blackCapture[victim];
    }
};

// Starts the list of the engine's current ply; false when the ply has no list left.
bool BeginList(CEngine &e) {
    if (e.Ply() + 2 >= LIST_BOUND_COUNT) return false;
    e.listBounds[e.Ply() + 1] = e.listBounds[e.Ply()];
    return true;
}

void Append(CEngine &e, MoveListEntry entry) {
    int &end = e.listBounds[e.Ply() + 1];
    if (end < MOVE_LIST_SIZE) e.moveList[end++] = entry;
}

void EndList(CEngine &e) {
    e.listBounds[e.Ply() + 2] = e.listBounds[e.Ply() + 1];
}

// Calls visit.template operator()<TYPE>(table, from) for each of the side's pieces in list-slot order (the slots
// of a type are fixed: rooks 0-1, cannons 2-3, knights 4-5, pawns 6-10, elephants 11-12, advisors 13-14, king
// 15), so that the walks know the piece type at compile time.
template <int SIDE, typename Visit> void ForEachPiece(const CEngine &e, Visit &&visit) {
    constexpr int INDEX = SideIndex(SIDE);
    const MoveTableSet &tables = GetMoveTables();
    auto group = [&]<int TYPE>(int firstSlot, int lastSlot) {
        const MoveTable &table = MoveTableOf(tables, TYPE, INDEX);
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int from = e.pieceLists[INDEX][slot];
            if (from < BOARD_SIZE) visit.template operator()<TYPE>(table, from);
        }
    };
    group.template operator()<ROOK>(0, 1);
    group.template operator()<CANNON>(2, 3);
    group.template operator()<KNIGHT>(4, 5);
    group.template operator()<PAWN>(6, 10);
    group.template operator()<ELEPHANT>(11, 12);
    group.template operator()<ADVISOR>(13, 14);
    group.template operator()<KING>(15, 15);
}

// Only knights (leg) and elephants (eye) can be blocked.
template <int TYPE> constexpr bool HAS_LEG = TYPE == KNIGHT || TYPE == ELEPHANT;

// The enemy pieces a piece of TYPE attacks from `from` (rook: the first piece of each ray; cannon: the first
// piece beyond its screen; a stepping piece: an occupied target with the leg or eye free), in move-table order:
// capture(entry, cell).
template <int TYPE, int ENEMY, typename Capture>
void WalkCaptures(const CEngine &e, const MoveTable &table, int from, Capture &&capture) {
    constexpr int SIDE = OtherSide(ENEMY);
    const int base = from * table.stride;
    if constexpr (TYPE == ROOK || TYPE == CANNON) {
        VisitRayPieces<TYPE == CANNON>(e.RowOccupancy(SQUARE_LINES[from].row),
                                       e.columnOccupancy[SQUARE_LINES[from].column], from, [&](int index, int to) {
                                           const PieceCode cell = e.board[to];
                                           if (cell & ENEMY) capture(table.entries[base + index], cell);
                                           return false;
                                       });
    } else {
        if (!ReachesAnyOf<TYPE, SIDE>(e.SideRows(SideIndex(ENEMY)), from)) return;
        const int n = table.count[from];
        const MoveCell *cells = table.cells.data() + base;
        for (int i = 0; i < n; ++i) {
            const PieceCode cell = e.board[cells[i].target];
            if (!(cell & ENEMY)) continue;
            if constexpr (HAS_LEG<TYPE>)
                if (e.board[cells[i].leg] != EMPTY) continue;
            capture(table.entries[base + i], cell);
        }
    }
}

// The empty targets a piece of TYPE reaches from `from` (rooks and cannons: up to the first piece of each ray),
// in move-table order: quiet(entry).
template <int TYPE, typename Quiet> void WalkQuiet(const CEngine &e, const MoveTable &table, int from, Quiet &&quiet) {
    const int base = from * table.stride;
    if constexpr (TYPE == ROOK || TYPE == CANNON) {
        VisitRayRuns(e.RowOccupancy(SQUARE_LINES[from].row), e.columnOccupancy[SQUARE_LINES[from].column], from,
                     [&](int first, int count) {
                         for (int i = first; i < first + count; ++i)
                             quiet(table.entries[base + i]);
                     });
    } else {
        const int n = table.count[from];
        const MoveCell *cells = table.cells.data() + base;
        for (int i = 0; i < n; ++i) {
            if (e.board[cells[i].target] != EMPTY) continue;
            if constexpr (HAS_LEG<TYPE>)
                if (e.board[cells[i].leg] != EMPTY) continue;
            quiet(table.entries[base + i]);
        }
    }
}

MoveListEntry ExchangeEntry(CEngine &e, int from, int to, uint16_t move) {
    int v = e.ExchangeValue(from, to);
    int score = v >= 0 ? CAPTURE_SCORE_BASE + v : 2048 + v;
    assert(score > 0 && score < 0x8000);
    return static_cast<MoveListEntry>(score) << 16 | move;
}

template <int SIDE> int GenerateCapturesOf(CEngine &e) {
    using S = Side<SIDE>;
    if (!BeginList(e)) return 0;
    int start = e.listBounds[e.Ply()];
    int recaptureSquare = e.currentEntry > 0 ? MoveTo(e.history[e.currentEntry - 1].move) : -1;
    ForEachPiece<SIDE>(e, [&]<int TYPE>(const MoveTable &table, int from) {
        WalkCaptures<TYPE, S::ENEMY>(e, table, from, [&](const MoveTableEntry &entry, PieceCode cell) {
            const int victim = PieceTypeOf(cell);
            const int to = entry.target;
            MoveListEntry added;
            if constexpr (TYPE == KING) {
                if (e.IsSquareAttacked(to, S::ENEMY)) return;
                added = S::Capture(entry, victim);
            } else if (to == recaptureSquare) {
                added = S::Capture(entry, TYPE <= KNIGHT ? victim : CANNON) | RECAPTURE_MARK;
            } else if (TYPE <= KNIGHT && victim > TYPE) {
                // A rook, cannon or knight taking a less valuable piece: scored by the exchange.
                added = ExchangeEntry(e, from, to, entry.move);
            } else {
                added = S::Capture(entry, TYPE <= KNIGHT ? victim : CANNON);
            }
            Append(e, added);
        });
    });
    EndList(e);
    return e.listBounds[e.Ply() + 1] - start;
}

template <int SIDE> int GenerateEvasionsOf(CEngine &e) {
    using S = Side<SIDE>;
    if (!BeginList(e)) return 0;
    int start = e.listBounds[e.Ply()];
    int king = e.pieceLists[S::INDEX][KING_SLOT];
    const uint8_t *relations = nullptr;
    if (king < BOARD_SIZE && (ALLOWED_SQUARES[S::INDEX][king] & 16))
        relations = KING_RELATIONS[S::INDEX][PALACE_INDEX[king]].data();
    ForEachPiece<SIDE>(e, [&]<int TYPE>(const MoveTable &table, int from) {
        // Every move to an empty or enemy-held target that leaves the own king unattacked.
        auto tryMove = [&](const MoveTableEntry &entry, PieceCode cell) {
            const int to = entry.target;
            if (TYPE != KING && relations && relations[from] == 0 && relations[to] == 0) return;
            PieceCode mover = e.board[from];
            e.board[to] = mover;
            e.board[from] = EMPTY;
            e.MoveOccupancy(mover, from, to, cell);
            if (TYPE == KING) e.pieceLists[S::INDEX][KING_SLOT] = to;
            bool inCheck = e.IsInCheck(SIDE);
            if (TYPE == KING) e.pieceLists[S::INDEX][KING_SLOT] = from;
            e.board[from] = mover;
            e.board[to] = cell;
            e.MoveOccupancy(mover, from, to, cell);
            if (!inCheck) Append(e, S::Quiet(entry));
        };
        WalkQuiet<TYPE>(e, table, from, [&](const MoveTableEntry &entry) { tryMove(entry, EMPTY); });
        WalkCaptures<TYPE, S::ENEMY>(e, table, from, tryMove);
    });
    EndList(e);
    return e.listBounds[e.Ply() + 1] - start;
}

template <int SIDE> int GenerateQuietMovesOf(CEngine &e) {
    using S = Side<SIDE>;
    if (e.Ply() + 2 >= LIST_BOUND_COUNT) return 0;
    int start = e.listBounds[e.Ply() + 1];
    ForEachPiece<SIDE>(e, [&]<int TYPE>(const MoveTable &table, int from) {
        WalkQuiet<TYPE>(e, table, from, [&](const MoveTableEntry &entry) { Append(e, S::Quiet(entry)); });
    });
    EndList(e);
    return e.listBounds[e.Ply() + 1] - start;
}

} // namespace

int CEngine::GenerateCaptures() {
    return sideToMove == SIDE_RED ? GenerateCapturesOf<SIDE_RED>(*this) : GenerateCapturesOf<SIDE_BLACK>(*this);
}

int CEngine::GenerateEvasions() {
    return sideToMove == SIDE_RED ? GenerateEvasionsOf<SIDE_RED>(*this) : GenerateEvasionsOf<SIDE_BLACK>(*this);
}

int CEngine::GenerateQuietMoves() {
    return sideToMove == SIDE_RED ? GenerateQuietMovesOf<SIDE_RED>(*this) : GenerateQuietMovesOf<SIDE_BLACK>(*this);
}

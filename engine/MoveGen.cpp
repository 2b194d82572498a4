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
    if (e.ply + 2 >= LIST_BOUND_COUNT) return false;
    e.listBounds[e.ply + 1] = e.listBounds[e.ply];
    return true;
}

void Append(CEngine &e, MoveListEntry entry) {
    int &end = e.listBounds[e.ply + 1];
    if (end < MOVE_LIST_SIZE) e.moveList[end++] = entry;
}

void EndList(CEngine &e) {
    e.listBounds[e.ply + 2] = e.listBounds[e.ply + 1];
}

// Walks the targets of a rook or cannon from `from` as the piece may reach them (rook: up to and including the
// first piece of each ray; cannon: the empty cells before its screen and the first piece beyond it), calling
// visit(entry, cell, isCapture).
template <typename Visit> void WalkRays(const CEngine &e, const MoveTable &table, int from, bool cannon, Visit visit) {
    const int base = from * table.stride;
    const int n = table.count[from];
    const MoveCell *cells = table.cells.data() + base;
    for (int ray = 0; ray < n;) {
        const int end = cells[ray].rayEnd;
        bool screen = false;
        for (int i = ray; i < end; ++i) {
            PieceCode cell = e.board[cells[i].target];
            if (cell == EMPTY) {
                if (!screen) visit(table.entries[base + i], cell, false);
                continue;
            }
            if (cannon && !screen) {
                screen = true;
                continue;
            }
            visit(table.entries[base + i], cell, true);
            break;
        }
        ray = end;
    }
}

// Walks the targets of a stepping piece (knight, pawn, elephant, advisor, king) whose leg or eye is free.
template <typename Visit> void WalkSteps(const CEngine &e, const MoveTable &table, int from, Visit visit) {
    const int base = from * table.stride;
    const int n = table.count[from];
    const MoveCell *cells = table.cells.data() + base;
    for (int i = 0; i < n; ++i) {
        if (cells[i].leg >= 0 && e.board[cells[i].leg] != EMPTY) continue;
        PieceCode cell = e.board[cells[i].target];
        visit(table.entries[base + i], cell, cell != EMPTY);
    }
}

template <typename Visit>
void WalkPiece(const CEngine &e, const MoveTableSet &tables, int type, int from, Visit visit) {
    const MoveTable &table = MoveTableOf(tables, type, SideIndex(PieceSideOf(e.board[from])));
    if (type == ROOK || type == CANNON)
        WalkRays(e, table, from, type == CANNON, visit);
    else
        WalkSteps(e, table, from, visit);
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
    int start = e.listBounds[e.ply];
    int recaptureSquare = e.currentEntry > 0 ? MoveTo(e.history[e.currentEntry - 1].move) : -1;
    const MoveTableSet &tables = GetMoveTables();
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        int from = e.pieceLists[S::INDEX][slot];
        if (from >= BOARD_SIZE) continue;
        int type = PieceTypeOf(e.board[from]);
        WalkPiece(e, tables, type, from, [&](const MoveTableEntry &entry, PieceCode cell, bool capture) {
            if (!capture || !S::IsEnemy(cell)) return;
            int victim = PieceTypeOf(cell);
            int to = entry.target;
            MoveListEntry added;
            if (type == KING) {
                if (e.IsSquareAttacked(to, S::ENEMY)) return;
                added = S::Capture(entry, victim);
            } else if (to == recaptureSquare) {
                added = S::Capture(entry, type <= KNIGHT ? victim : CANNON) | RECAPTURE_MARK;
            } else if (type <= KNIGHT && victim > type) {
                // A rook, cannon or knight taking a less valuable piece: scored by the exchange.
                added = ExchangeEntry(e, from, to, entry.move);
            } else {
                added = S::Capture(entry, type <= KNIGHT ? victim : CANNON);
            }
            Append(e, added);
        });
    }
    EndList(e);
    return e.listBounds[e.ply + 1] - start;
}

template <int SIDE> int GenerateEvasionsOf(CEngine &e) {
    using S = Side<SIDE>;
    if (!BeginList(e)) return 0;
    int start = e.listBounds[e.ply];
    int king = e.pieceLists[S::INDEX][KING_SLOT];
    const MoveTableSet &tables = GetMoveTables();
    const uint8_t *relations = nullptr;
    if (king < BOARD_SIZE && (ALLOWED_SQUARES[S::INDEX][king] & 16))
        relations = KING_RELATIONS[S::INDEX][PALACE_INDEX[king]].data();
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        int from = e.pieceLists[S::INDEX][slot];
        if (from >= BOARD_SIZE) continue;
        int type = PieceTypeOf(e.board[from]);
        WalkPiece(e, tables, type, from, [&](const MoveTableEntry &entry, PieceCode cell, bool) {
            if (S::IsOwn(cell)) return;
            int to = entry.target;
            if (type != KING && relations && relations[from] == 0 && relations[to] == 0) return;
            PieceCode mover = e.board[from];
            e.board[to] = mover;
            e.board[from] = EMPTY;
            if (type == KING) e.pieceLists[S::INDEX][KING_SLOT] = to;
            bool inCheck = e.IsInCheck(SIDE);
            if (type == KING) e.pieceLists[S::INDEX][KING_SLOT] = from;
            e.board[from] = mover;
            e.board[to] = cell;
            if (!inCheck) Append(e, S::Quiet(entry));
        });
    }
    EndList(e);
    return e.listBounds[e.ply + 1] - start;
}

template <int SIDE> int GenerateQuietMovesOf(CEngine &e) {
    using S = Side<SIDE>;
    if (e.ply + 2 >= LIST_BOUND_COUNT) return 0;
    int start = e.listBounds[e.ply + 1];
    const MoveTableSet &tables = GetMoveTables();
    for (int slot = 0; slot < PIECE_SLOTS; ++slot) {
        int from = e.pieceLists[S::INDEX][slot];
        if (from >= BOARD_SIZE) continue;
        WalkPiece(e, tables, PieceTypeOf(e.board[from]), from,
                  [&](const MoveTableEntry &entry, PieceCode, bool capture) {
                      if (!capture) Append(e, S::Quiet(entry));
                  });
    }
    EndList(e);
    return e.listBounds[e.ply + 1] - start;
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

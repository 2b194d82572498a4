/*
 * Checks set-up boards and rebuilds a CPosition's derived state (piece lists, counts, occupancy
 * masks and Zobrist keys) from its board. SetInitialPosition and SetupFromBoard both copy a board,
 * then call BuildPieceLists, which computes the occupancy first and then writes each piece's slot
 * into its cell, and then ComputeKeys. ComputeKeys must run before SetupFromBoard sets the
 * standard-start flag, because that test compares the fresh key with theInitialKey. RedoMove
 * replays the redo tail one entry at a time through MakeMove.
 */
#include "engine/Position.h"

#include "engine/PositionKeys.h"

#include <algorithm>

namespace {

// First list slot of each type; pawns use slots 6-10, the king slot 15.
constexpr std::array<int, 7> FIRST_SLOT = {0, 2, 4, 6, 11, 13, 15};

} // namespace

void CopyInitialBoard(std::span<PieceCode, BOARD_SIZE> board) {
    std::copy(INITIAL_BOARD.begin(), INITIAL_BOARD.end(), board.begin());
}

bool IsInitialBoard(std::span<const PieceCode, BOARD_SIZE> board) {
    for (int square = 0; square < BOARD_SIZE; ++square)
        if ((board[square] & PIECE_LOW_BITS) != INITIAL_BOARD[square]) return false;
    return true;
}

bool IsWellFormedPiece(PieceCode code) {
    int side = PieceSideOf(code);
    int type = PieceTypeOf(code);
    if ((side != SIDE_BLACK && side != SIDE_RED) || type > KING) return false;
    constexpr PieceCode KIND_BITS = ((1u << 14) - 1) << 5;
    return (code & KIND_BITS) == KindBit(side, type);
}

bool IsPieceAllowedOnSquare(PieceCode piece, int square) {
    if (!IsWellFormedPiece(piece) || square < 0 || square >= BOARD_SIZE) return false;
    // ALLOWED_SQUARE_BITS turns the type into one group bit (1 for rook, cannon and knight, 8
    // pawn, 4 elephant, 2 advisor, 16 king). The square's entry for the piece's side must contain
    // that bit. Every square carries bit 1, so only the other four types are restricted.
    return (ALLOWED_SQUARE_BITS[PieceTypeOf(piece)] & ALLOWED_SQUARES[SideIndex(PieceSideOf(piece))][square]) != 0;
}

bool IsValidSetup(std::span<const PieceCode, BOARD_SIZE> board) {
    // Indexed like pieceCounts: side index * 7 + type.
    std::array<int, 14> counts{};
    for (int square = 0; square < BOARD_SIZE; ++square) {
        PieceCode cell = board[square];
        if (cell == EMPTY) continue;
        // One ill-formed piece or one piece on a forbidden square refuses the whole board.
        if (!IsPieceAllowedOnSquare(cell, square)) return false;
        ++counts[SideIndex(PieceSideOf(cell)) * 7 + PieceTypeOf(cell)];
    }
    for (int index = 0; index < 2; ++index) {
        const int *count = &counts[index * 7];
        if (count[KING] != 1 || count[PAWN] > 5) return false;
        for (int type : {ROOK, CANNON, KNIGHT, ELEPHANT, ADVISOR})
            if (count[type] > 2) return false;
    }
    // The kings are found by the low five bits (side and type), so any slot bits in the cells do
    // not matter. The count test above guarantees that each king is found exactly once.
    int blackKing = -1;
    int redKing = -1;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        if ((board[square] & 31) == (SIDE_BLACK | KING))
            blackKing = square;
        else if ((board[square] & 31) == (SIDE_RED | KING))
            redKing = square;
    }
    // Kings on different columns cannot face each other.
    if (SquareColumn(blackKing) != SquareColumn(redKing)) return true;
    // Only the palace squares allow kings, so the black king always lies above the red one. For
    // kings on 4 and 85, the squares 13, 22, ..., 76 are walked, and any piece there makes the
    // setup valid.
    for (int square = blackKing + 9; square < redKing; square += 9)
        if (board[square] != EMPTY) return true;
    // The kings face each other with nothing between them.
    return false;
}

CPosition::CPosition() {
    // Lists 1 and 2 start empty, because list p spans [listBounds[p], listBounds[p + 1]).
    listBounds[1] = 0;
    listBounds[2] = 0;
    SetInitialPosition();
    chosenMove = NO_MOVE;
    choiceKind = 0;
    history.fill(HistoryEntry{});
}

CPosition::~CPosition() = default;

void CPosition::ClearPieceCounts() {
    pieceCounts.fill(0);
}

void CPosition::SetInitialPosition() {
    CopyInitialBoard(board);
    sideToMove = SIDE_RED;
    otherSide = SIDE_BLACK;
    currentEntry = 0;
    lastEntry = 0;
    BuildPieceLists();
    standardStart = 1;
    ComputeKeys();
}

bool CPosition::SetupFromBoard(std::span<const PieceCode, BOARD_SIZE> newBoard) {
    if (!IsValidSetup(newBoard)) return false;
    std::copy(newBoard.begin(), newBoard.end(), board.begin());
    BuildPieceLists();
    ComputeKeys();
    // The test uses whatever current entry and side to move the position holds at the time of the
    // call, so a caller that sets these afterwards leaves the flag as computed here.
    standardStart = currentEntry == 0 && sideToMove == SIDE_RED && positionKey == theInitialKey ? 1 : 0;
    return true;
}

// Lists and counts from the board; every listed piece's cell gets its slot in bits 19-22.
void CPosition::BuildPieceLists() {
    ComputeOccupancy();
    for (auto &list : pieceLists)
        list.fill(OFF_BOARD);
    ClearPieceCounts();
    for (int square = 0; square < BOARD_SIZE; ++square) {
        PieceCode cell = board[square];
        int type = PieceTypeOf(cell);
        // Codes whose type is above KING are neither listed nor counted.
        if (cell == EMPTY || type > KING) continue;
        int side = PieceSideOf(cell);
        if (side != SIDE_BLACK && side != SIDE_RED) continue;
        auto &list = pieceLists[SideIndex(side)];
        ++pieceCounts[SideIndex(side) * 7 + type];
        // The slots are rooks 0-1, cannons 2-3, knights 4-5, pawns 6-10, elephants 11-12, advisors
        // 13-14 and the king 15.
        int slot = FIRST_SLOT[type];
        if (type == PAWN) {
            // Pawns take the first free slot in 6..10. A sixth pawn is counted but gets no slot
            // and keeps its cell as it was.
            while (slot <= 10 && list[slot] != OFF_BOARD)
                ++slot;
            if (slot > 10) continue;
        } else if (type != KING && list[slot] != OFF_BOARD) {
            ++slot;
        }
        list[slot] = square;
        // The low bits are kept and the slot goes into the cell, so MakeMove can later find the
        // piece's list entry through PieceSlotOf.
        board[square] = (cell & PIECE_LOW_BITS) | static_cast<PieceCode>(slot) << PIECE_SLOT_SHIFT;
    }
}

void CPosition::ComputeOccupancy() {
    OccupancyOf(board, sideRows, columnOccupancy);
}

bool CPosition::IsOccupancyConsistent() const {
    SideRowMasks rows;
    ColumnMasks columns;
    // The masks are recomputed into locals and compared with the stored masks that MoveOccupancy
    // keeps up to date incrementally.
    OccupancyOf(board, rows, columns);
    return rows == sideRows && columns == columnOccupancy;
}

void CPosition::OccupancyOf(const Board &board, SideRowMasks &rows, ColumnMasks &columns) {
    rows = {};
    columns = {};
    for (int square = 0; square < BOARD_SIZE; ++square) {
        const PieceCode cell = board[square];
        if (cell == EMPTY) continue;
        const SquareLines &lines = SQUARE_LINES[square];
        rows[SideIndex(PieceSideOf(cell))][lines.row + ROW_PAD] |= lines.rowBit;
        // There is one row mask per side, offset by ROW_PAD, but the column masks are shared by
        // both sides.
        columns[lines.column] |= lines.columnBit;
    }
}

void CPosition::ComputeKeys() {
    positionKey = 0;
    structureKey = 0;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        PieceCode cell = board[square];
        if (cell == EMPTY) continue;
        uint64_t key = ZOBRIST_KEYS[ZobristKind(cell)][square];
        positionKey ^= key;
        // The structure key receives only pawns, elephants, advisors and kings.
        if (IsStructurePiece(cell)) structureKey ^= key;
    }
}

int CPosition::RedoMove() {
    // Nothing is redone at the end of the redo tail or when the history is full.
    if (currentEntry >= lastEntry || currentEntry >= HISTORY_SIZE) return 0;
    HistoryEntry &entry = history[currentEntry];
    // A result marker has no pieces. It records the current keys as its before-keys and advances
    // without changing the board.
    if (IsResultMarker(entry.move)) {
        entry.movingPiece = EMPTY;
        entry.capturedPiece = EMPTY;
        entry.checkFlags = 0;
        entry.positionKeyBefore = positionKey;
        entry.structureKeyBefore = structureKey;
        ++currentEntry;
        return 0;
    }
    // MakeMove rewrites this entry with the same move and advances currentEntry; lastEntry stays,
    // so the rest of the tail remains.
    return MakeMove(entry.move) ? 1 : 0;
}

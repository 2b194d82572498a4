/*
 * The position editor. Entering edit mode keeps a copy of the position, records, header, state and
 * engine switch, so CancelEdit can bring them back, and starts a list of board snapshots. Each
 * editing call (clear, initial position, move, put, remove) changes the board and records a
 * snapshot; undo, redo and go-to move an index through that list and copy its board back. Leaving
 * edit mode through SetEditMode(0) makes the edited board the start of a new game with no plies.
 * IsEditBoardValid and CanAddPiece judge a board and a piece before they are used.
 */
#include "engine/Position.h"
#include "engine/PositionKeys.h"
#include "game/Game.h"

#include <algorithm>

namespace {

// Palace: columns 3 to 5, and rows 0 to 2 for black or rows 7 to 9 for red.
bool IsPalaceSquare(int square, int side) {
    const int row = SquareRow(square);
    const int column = SquareColumn(square);
    if (column < 3 || column > 5) return false;
    return side == SIDE_BLACK ? row <= 2 : row >= 7;
}

bool IsPiece(PieceCode cell, int side, int type) {
    return cell != EMPTY && PieceSideOf(cell) == side && PieceTypeOf(cell) == type;
}

} // namespace

// Any non-zero argument counts as 1, and asking for the mode already in force does nothing.
// Snapshot 0 is the board as it was on entry, so undo can always go back to it.
void CGame::SetEditMode(int on) {
    on = on ? 1 : 0;
    if (on == editMode) return;
    if (on) {
        editEntry = std::make_unique<EditEntryState>(EditEntryState{*this, plyRecords, header, gameState, engineOff});
        editSnapshots.clear();
        editSnapshots.push_back(board);
        editSnapshotIndex = 0;
        editLastSnapshot = 0;
        savedSide = sideToMove;
        dragging = 0;
        pickedSquare = OFF_BOARD;
        editMode = 1;
        return;
    }
    editMode = 0;
    editEntry.reset();
    // Any saved side other than SIDE_BLACK makes red the side to move.
    sideToMove = savedSide == SIDE_BLACK ? SIDE_BLACK : SIDE_RED;
    otherSide = OtherSide(sideToMove);
    // The edited board becomes the game's start: no plies, and every record is cleared.
    currentEntry = 0;
    lastEntry = 0;
    for (auto &record : plyRecords)
        record.Reset();
    // Piece lists and keys are rebuilt from the edited board before standardStart compares its key
    // with the initial one.
    BuildPieceLists();
    ComputeKeys();
    // A standard start needs both the initial position's key and red to move.
    standardStart = positionKey == theInitialKey && sideToMove == SIDE_RED ? 1 : 0;
    gameState = GAME_IN_PLAY;
    dragging = 0;
    pickedSquare = OFF_BOARD;
    ClearHintList();
}

// Answers false outside edit mode. Otherwise it restores everything saved on entry.
bool CGame::CancelEdit() {
    if (!editMode) return false;
    editMode = 0;
    if (editEntry) {
        // The assignment goes through the CPosition base, so only the position part of the game is
        // overwritten.
        static_cast<CPosition &>(*this) = editEntry->position;
        plyRecords = editEntry->plyRecords;
        header = editEntry->header;
        gameState = editEntry->gameState;
        engineOff = editEntry->engineOff;
        editEntry.reset();
    }
    dragging = 0;
    pickedSquare = OFF_BOARD;
    return true;
}

void CGame::DiscardEdit() {
    editMode = 0;
    editEntry.reset();
    FreeEditSnapshots();
}

// The new board goes after the current index. Resizing to that index first drops every snapshot
// that undo had stepped back over, so redo cannot reach them again. E.g. snapshots 0..5 at index
// 2: the index becomes 3, the list is cut to entries 0..2, the board is appended as entry 3, and
// the last reachable snapshot is 3.
void CGame::RecordEditSnapshot() {
    ++editSnapshotIndex;
    editSnapshots.resize(static_cast<std::size_t>(editSnapshotIndex));
    editSnapshots.push_back(board);
    editLastSnapshot = editSnapshotIndex;
    // The occupancy is recomputed after every board change, here and in undo and redo.
    ComputeOccupancy();
}

void CGame::EditClearBoard() {
    board.fill(EMPTY);
    RecordEditSnapshot();
}

void CGame::EditInitialPosition() {
    CopyInitialBoard(board);
    RecordEditSnapshot();
}

// A target off the board removes the piece. A target equal to the source leaves the board
// unchanged but still records a snapshot.
void CGame::EditMovePiece(int from, int to) {
    if (!OnBoard(from)) return;
    if (OnBoard(to) && to != from) {
        board[to] = board[from];
        board[from] = EMPTY;
    } else if (!OnBoard(to)) {
        board[from] = EMPTY;
    }
    RecordEditSnapshot();
}

void CGame::EditPutPiece(PieceCode piece, int square) {
    if (!OnBoard(square)) return;
    board[square] = piece;
    RecordEditSnapshot();
}

void CGame::EditRemovePiece(int square) {
    if (!OnBoard(square)) return;
    board[square] = EMPTY;
    RecordEditSnapshot();
}

// Answers 0 when already at snapshot 0 or n is not positive. The step stops at 0, e.g. index 2 and
// n 5 end at 0.
int CGame::EditUndo(int n) {
    if (editSnapshotIndex <= 0 || n <= 0) return 0;
    editSnapshotIndex = std::max(0, editSnapshotIndex - n);
    board = editSnapshots[static_cast<std::size_t>(editSnapshotIndex)];
    ComputeOccupancy();
    return 1;
}

// Answers 0 at the last snapshot or for a non-positive n. The step stops at editLastSnapshot.
int CGame::EditRedo(int n) {
    if (editSnapshotIndex >= editLastSnapshot || n <= 0) return 0;
    editSnapshotIndex = std::min(editLastSnapshot, editSnapshotIndex + n);
    board = editSnapshots[static_cast<std::size_t>(editSnapshotIndex)];
    ComputeOccupancy();
    return 1;
}

// k is clamped to [0, editLastSnapshot]. E.g. at index 1 with last snapshot 4, k = 9 redoes 3
// steps to index 4, and k = -2 undoes to 0.
int CGame::EditGoTo(int k) {
    if (k > editSnapshotIndex) return EditRedo(std::min(k, editLastSnapshot) - editSnapshotIndex);
    if (k < editSnapshotIndex && editSnapshotIndex != 0) return EditUndo(editSnapshotIndex - std::max(k, 0));
    return 0;
}

// Answers 1 only when each side has exactly one king, inside its own palace, and two kings on one
// column have a piece between them. No column 0, 2, 4, 6 or 8 may hold black pawns on both rows 3
// and 4, or red pawns on both rows 5 and 6. IsValidSetup must also accept the board.
int CGame::IsEditBoardValid() const {
    int blackKing = -1;
    int redKing = -1;
    for (int square = 0; square < BOARD_SIZE; ++square) {
        for (int side : {SIDE_BLACK, SIDE_RED}) {
            if (!IsPiece(board[square], side, KING)) continue;
            if (!IsPalaceSquare(square, side)) return 0;
            int &king = side == SIDE_BLACK ? blackKing : redKing;
            // A second king of the same side fails the board.
            if (king >= 0) return 0;
            king = square;
        }
    }
    if (blackKing < 0 || redKing < 0) return 0;
    if (SquareColumn(blackKing) == SquareColumn(redKing)) {
        bool screened = false;
        // Walks the squares strictly between the kings, one row (BOARD_COLUMNS squares) at a time.
        for (int square = std::min(blackKing, redKing) + BOARD_COLUMNS; square < std::max(blackKing, redKing);
             square += BOARD_COLUMNS)
            screened = screened || board[square] != EMPTY;
        if (!screened) return 0;
    }
    for (int column = 0; column < BOARD_COLUMNS; column += 2) {
        if (IsPiece(board[3 * BOARD_COLUMNS + column], SIDE_BLACK, PAWN) &&
            IsPiece(board[4 * BOARD_COLUMNS + column], SIDE_BLACK, PAWN))
            return 0;
        if (IsPiece(board[5 * BOARD_COLUMNS + column], SIDE_RED, PAWN) &&
            IsPiece(board[6 * BOARD_COLUMNS + column], SIDE_RED, PAWN))
            return 0;
    }
    // The piece lists hold no more of a kind than a side starts with.
    return IsValidSetup(board) ? 1 : 0;
}

// Counts the cells whose PIECE_LOW_BITS equal the piece's. The piece may be added while there are
// fewer than 1 of a king, 5 of a pawn or 2 of any other type; e.g. with two matching cells of
// another type already, it answers false.
bool CGame::CanAddPiece(PieceCode piece) const {
    const PieceCode wanted = piece & PIECE_LOW_BITS;
    const int count = static_cast<int>(
        std::count_if(board.begin(), board.end(), [&](PieceCode cell) { return (cell & PIECE_LOW_BITS) == wanted; }));
    switch (PieceTypeOf(piece)) {
    case KING:
        return count < 1;
    case PAWN:
        return count < 5;
    default:
        return count < 2;
    }
}

void CGame::BeginPaletteDrag(IBoardSurface &surface, PieceCode piece, BoardPoint point) {
    if (dragging || !editMode) return;
    // A drag source off the board is the palette.
    dragSource = OFF_BOARD;
    dragging = 1;
    draggedPiece = piece;
    surface.BeginDrag(piece, point);
}

// shrink_to_fit releases the snapshot memory as well as emptying the list, and both indexes go
// back to 0.
void CGame::FreeEditSnapshots() {
    editSnapshots.clear();
    editSnapshots.shrink_to_fit();
    editSnapshotIndex = 0;
    editLastSnapshot = 0;
}

/*
 * Turns mouse events on the board view into user moves, into edits of the board in edit mode, and
 * into move-guide marks. A press either completes a click-click move or lifts a piece and starts a
 * drag. Each mouse move during the drag highlights the target cell under the cursor. A release
 * drops the piece; dropping it on its own square makes that square the pick for a click-click
 * move. The handlers share dragging, dragSource, pickedSquare, draggedPiece, highlightedSquare and
 * dropSquare, and a return of 1 means chosenMove holds a user move.
 */
#include "game/Game.h"

#include <algorithm>

namespace {

// The moves of list 1 after a generator filled it.
template <typename Visit> void ForEachListedMove(const CPosition &position, Visit visit) {
    for (int index = position.listBounds[1]; index < position.listBounds[2]; ++index)
        visit(position.moveList[index] & MOVE_MASK);
}

} // namespace

void ClearBoardMarks(CellMarks &marks) {
    marks.fill(MARK_NONE);
}

void DrawBoardMarks(IBoardSurface &surface, const CellMarks &marks) {
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (marks[square] != MARK_NONE) surface.RedrawCell(square);
}

// Regenerates the legal moves of the side to move into list 1, overwriting whatever was there, and
// looks for the exact from/to code; squares off the board are refused before any generation.
bool CGame::IsMoveLegal(int from, int to) {
    if (!OnBoard(from) || !OnBoard(to)) return false;
    const MoveCode wanted = MakeMoveCode(from, to);
    bool found = false;
    GenerateLegalMoves(sideToMove, 1, 0);
    ForEachListedMove(*this, [&](MoveCode move) { found = found || move == wanted; });
    return found;
}

int CGame::OnBoardLButtonDown(IBoardSurface &surface, BoardPoint point, CellMarks &markers,
                              const CellMarks *attackMarks) {
    // A press during a drag is ignored; outside edit mode and analysis on the fly, only a human
    // whose turn it is may act.
    if (dragging) return 0;
    const bool humanToMove = gameState != GAME_OVER && header.kind[SideIndex(sideToMove)] == PLAYER_HUMAN;
    if (!editMode && computingMode != COMPUTE_ANALYSIS_ON_FLY && !humanToMove) return 0;
    const int square = surface.HitTest(point);
    if (!OnBoard(square)) return 0;

    const PieceCode cell = board[square];
    // In play, a click on an empty cell or an enemy piece is a destination; in edit mode only an
    // empty cell is, and there it does nothing.
    if (editMode ? cell == EMPTY : PieceSideOf(cell) != sideToMove || cell == EMPTY) {
        // The second click of a click-click move. The editor makes no moves.
        if (editMode || pickedSquare == OFF_BOARD) return 0;
        // After an illegal second click the picked square stays, so the user can try another
        // target.
        if (!IsMoveLegal(pickedSquare, square)) return 0;
        chosenMove = MakeMoveCode(pickedSquare, square);
        choiceKind = ORIGIN_USER;
        pickedSquare = OFF_BOARD;
        draggedPiece = EMPTY;
        return 1;
    }

    // Clicking a piece that can be lifted cancels any earlier pick and starts a drag of this piece
    // instead.
    if (pickedSquare != OFF_BOARD) surface.RedrawCell(pickedSquare);
    pickedSquare = OFF_BOARD;
    if (options.moveGuide) {
        const CellMarks previous = markers;
        MarkLegalTargets(markers, square, attackMarks);
        // Cells that lose their mark are redrawn as well as the marked ones.
        for (int target = 0; target < BOARD_SIZE; ++target)
            if (markers[target] != MARK_NONE || previous[target] != MARK_NONE) surface.RedrawCell(target);
        // Reset so the first mouse move of the drag sets a highlight and the status text.
        highlightedSquare = OFF_BOARD;
    }
    dragSource = square;
    dragging = 1;
    draggedPiece = cell;
    // The view draws the cell empty; the game's own board keeps the piece.
    surface.SetLiftedSquare(square);
    surface.RedrawCell(square);
    surface.UpdateNow();
    surface.BeginDrag(cell, point);
    return 0;
}

void CGame::OnBoardMouseMove(IBoardSurface &surface, BoardPoint point, CellMarks &markers) {
    if (!dragging) return;
    if (!editMode && options.moveGuide) {
        const int square = surface.HitTest(point);
        // Work is done only when the cursor crosses into another cell; the old highlight is
        // removed before the new one is drawn.
        if (square != highlightedSquare) {
            if (OnBoard(highlightedSquare)) {
                markers[highlightedSquare] &= ~MARK_HIGHLIGHT;
                surface.RedrawCell(highlightedSquare);
                surface.UpdateNow();
            }
            // Only cells that MarkLegalTargets gave a piece type can be highlighted; their illegal
            // and book flags choose the status text.
            if (OnBoard(square) && (markers[square] & MARK_TYPE_MASK) != MARK_NONE) {
                markers[square] |= MARK_HIGHLIGHT;
                surface.RedrawCell(square);
                surface.UpdateNow();
                if (markers[square] & MARK_ILLEGAL)
                    Ui().SetStatusText("This is an lllegal move because you are in check");
                else if (markers[square] & MARK_BOOK)
                    Ui().SetStatusText("This move is in Opening Book");
                else
                    Ui().SetStatusText("This is a legal move");
            } else {
                Ui().SetStatusText("No move here");
            }
            highlightedSquare = square;
        }
    }
    surface.MoveDrag(point);
}

int CGame::OnBoardLButtonUp(IBoardSurface &surface, BoardPoint point) {
    if (!dragging) return 0;
    Ui().SetStatusText("Ready");
    surface.EndDrag();
    surface.SetLiftedSquare(OFF_BOARD);
    dragging = 0;

    const int drop = surface.HitTest(point);
    dropSquare = OnBoard(drop) ? drop : OFF_BOARD;
    const bool fromBoard = OnBoard(dragSource);

    // A drop on the source square counts as a click: that square becomes the pick for a
    // click-click move, with no sound.
    if (fromBoard && dropSquare == dragSource) {
        if (pickedSquare != OFF_BOARD) surface.RedrawCell(pickedSquare);
        pickedSquare = dragSource;
    } else if (dropSquare != OFF_BOARD) {
        if (editMode) {
            if (fromBoard) surface.RedrawCell(dragSource);
            surface.RedrawCell(dropSquare);
            // A piece that IsPieceAllowedOnSquare refuses leaves the board as it was; both cells
            // have already been redrawn.
            if (!IsPieceAllowedOnSquare(draggedPiece, dropSquare)) return 0;
            if (fromBoard)
                EditMovePiece(dragSource, dropSquare);
            else
                EditPutPiece(draggedPiece, dropSquare);
            draggedPiece = EMPTY;
            return 0;
        }
        // Outside the editor, only a drag that started on the board and makes a legal move becomes
        // a move.
        if (fromBoard && IsMoveLegal(dragSource, dropSquare)) {
            chosenMove = MakeMoveCode(dragSource, dropSquare);
            choiceKind = ORIGIN_USER;
            draggedPiece = EMPTY;
            return 1;
        }
    } else if (editMode && fromBoard) {
        EditRemovePiece(dragSource);
    }

    // Paths that did not return redraw the source cell and play the error sound whenever the drop
    // landed anywhere but the source.
    if (fromBoard) surface.RedrawCell(dragSource);
    if (dropSquare != dragSource) Ui().PlaySoundEvent(SOUND_EVENT_ERROR);
    draggedPiece = EMPTY;
    return 0;
}

void CGame::MarkLegalTargets(CellMarks &markers, int square, const CellMarks *attackMarks) {
    // With capture guidance on, the map starts from the attacked-piece marks; otherwise it starts
    // empty.
    if (attackMarks && options.guideCaptures)
        markers = *attackMarks;
    else
        ClearBoardMarks(markers);
    if (!OnBoard(square) || board[square] == EMPTY) return;
    const uint32_t type = static_cast<uint32_t>(PieceTypeOf(board[square]));

    // The order matters. Pseudo-legal targets are marked first with MARK_ILLEGAL, then legal
    // targets overwrite the same cells with the bare piece type. A cell that still has
    // MARK_ILLEGAL is therefore reached only by a move the legal generator rejects.
    GeneratePseudoLegalMoves(sideToMove, 1);
    ForEachListedMove(*this, [&](MoveCode move) {
        if (MoveFrom(move) == square) markers[MoveTo(move)] = type | MARK_ILLEGAL;
    });
    GenerateLegalMoves(sideToMove, 1, 0);
    ForEachListedMove(*this, [&](MoveCode move) {
        if (MoveFrom(move) == square) markers[MoveTo(move)] = type;
    });
    // Book marks are added on top with OR, only outside tournament level and only when the
    // position is in the book.
    if (options.guideOpening && options.engine.useBook && !(options.engine.levelMode & LEVEL_TOURNAMENT) &&
        IsPositionInBook()) {
        GenerateBookMoves(sideToMove, 1, 1);
        ForEachListedMove(*this, [&](MoveCode move) {
            if (MoveFrom(move) == square) markers[MoveTo(move)] |= MARK_BOOK;
        });
    }
}

// Marks black pieces reached by red pseudo-legal moves, then red pieces reached by black ones; a
// cell holds a piece of only one side, so the two passes never write the same cell.
void CGame::MarkAttackedPieces(CellMarks &marks) {
    ClearBoardMarks(marks);
    GeneratePseudoLegalMoves(SIDE_RED, 1);
    ForEachListedMove(*this, [&](MoveCode move) {
        if (PieceSideOf(board[MoveTo(move)]) == SIDE_BLACK) marks[MoveTo(move)] = MARK_BLACK_ATTACKED | MARK_NONE;
    });
    GeneratePseudoLegalMoves(SIDE_BLACK, 1);
    ForEachListedMove(*this, [&](MoveCode move) {
        if (PieceSideOf(board[MoveTo(move)]) == SIDE_RED) marks[MoveTo(move)] = MARK_RED_ATTACKED | MARK_NONE;
    });
}

#include "engine/Position.h"

#include "engine/OpeningBook.h"
#include "engine/PositionKeys.h"

#include <algorithm>

// Earlier occurrences of the current position since the last capture, counting at most `limit`. The walk
// starts with the entry of the move just made and stops at a capture before comparing its key.
int CPosition::CountRepetitions(int limit) const {
    int count = 0;
    for (int entry = currentEntry - 1; entry >= 0 && count < limit; --entry) {
        if (history[entry].capturedPiece != EMPTY) break;
        if (history[entry].positionKeyBefore == positionKey) ++count;
    }
    return count;
}

int CPosition::FindPalaceKing(int side) const {
    int first = SideIndex(side) * 9;
    for (int p = first; p < first + 9; ++p) {
        int square = PALACE_SQUARES[p];
        if ((board[square] & 31) == static_cast<PieceCode>(side | KING)) return square;
    }
    return -1;
}

void CPosition::RemoveListEntry(int list, int index) {
    int &end = listBounds[list + 1];
    std::copy(moveList.begin() + index + 1, moveList.begin() + end, moveList.begin() + index);
    --end;
}

// Makes each move of the list in turn and removes those that drop(move, entry of the move made) rejects; the
// redo entry that the moves overwrite is kept, and the list is closed as the end of the generation.
template <typename Drop> void CPosition::DropMadeMoves(int list, Drop &&drop) {
    HistoryEntry saved = history[currentEntry];
    int index = listBounds[list];
    while (index < listBounds[list + 1]) {
        MoveCode move = moveList[index] & MOVE_MASK;
        MakeMove(move);
        const bool dropped = drop(move, history[currentEntry - 1]);
        TakeBackMove();
        if (dropped)
            RemoveListEntry(list, index);
        else
            ++index;
    }
    if (currentEntry < lastEntry) history[currentEntry] = saved;
    listBounds[list + 2] = listBounds[list + 1];
}

int CPosition::GenerateLegalMoves(int side, int list, int strict) {
    return FilterLegalMoves(side, list, strict, true);
}

int CPosition::GenerateSafeMoves(int side, int list) {
    return FilterLegalMoves(side, list, 0, false);
}

int CPosition::FilterLegalMoves(int side, int list, int strict, bool repetitionRules) {
    if (!IsListRoom(list)) return 0;
    if (currentEntry < 0 || currentEntry >= HISTORY_SIZE) {
        listBounds[list + 1] = listBounds[list];
        listBounds[list + 2] = listBounds[list];
        return listBounds[list + 1];
    }
    int enemy = OtherSide(side);
    GeneratePseudoLegalMoves(side, list);
    int king = FindPalaceKing(side);
    bool inCheck = king >= 0 && IsSquareAttacked(king, enemy);

    DropMadeMoves(list, [&](MoveCode move, const HistoryEntry &made) {
        bool kingMoved = PieceTypeOf(made.movingPiece) == KING;
        bool drop = PieceTypeOf(made.capturedPiece) == KING;
        if (!drop) {
            // Out of check only the lines through the two squares can have opened on the king.
            if (inCheck || kingMoved) {
                int ownKing = FindPalaceKing(side);
                drop = ownKing >= 0 && IsSquareAttacked(ownKing, enemy);
            } else {
                drop = IsKingAttackedAfterMove(MoveFrom(move), MoveTo(move), side);
            }
        }
        if (!drop && repetitionRules && !inCheck) drop = CountRepetitions(2) >= 2;
        if (!drop && repetitionRules && !kingMoved)
            drop = CountRepetitions(HISTORY_SIZE) >= (strict ? 1 : 3) && IsInCheck(enemy);
        return drop;
    });
    return listBounds[list + 1];
}

// Has the piece of the move just made left its target square in one of its side's last four moves (within the
// last 9 plies)? Applies from the fourth ply on.
bool CPosition::ReturnsToSquareJustLeft() const {
    int plies = currentEntry;
    if (plies < 4) return false;
    const HistoryEntry &made = history[plies - 1];
    int to = MoveTo(made.move);
    for (int back = 3; back <= 9 && plies - back >= 0; back += 2) {
        const HistoryEntry &earlier = history[plies - back];
        if (earlier.movingPiece == made.movingPiece && !IsResultMarker(earlier.move) && MoveFrom(earlier.move) == to)
            return true;
    }
    return false;
}

int CPosition::GenerateBookMoves(int side, int list, int mirror, const COpeningBook &book) {
    if (!IsListRoom(list)) return 0;
    if (currentEntry < 0 || currentEntry >= HISTORY_SIZE) {
        listBounds[list + 1] = listBounds[list];
        listBounds[list + 2] = listBounds[list];
        return 0;
    }
    int enemy = OtherSide(side);
    GeneratePseudoLegalMoves(side, list);

    DropMadeMoves(list, [&](MoveCode, const HistoryEntry &made) {
        bool drop = PieceTypeOf(made.capturedPiece) == KING || CountRepetitions(2) >= 2;
        if (!drop) {
            bool inBook =
                book.Find(positionKey, side) >= 0 || (mirror && book.Find(ComputeMirroredBoardKey(board), side) >= 0);
            drop = !inBook || ReturnsToSquareJustLeft();
        }
        // A damaged book must not lead the engine into an illegal move.
        if (!drop) {
            int ownKing = FindPalaceKing(side);
            drop = ownKing >= 0 && IsSquareAttacked(ownKing, enemy);
        }
        return drop;
    });
    return listBounds[list + 1] - listBounds[list];
}

/*
 * Connects the game to the engine and the opening book. It hands the book to both and tells
 * whether the position is in the book. It builds the status-line text of opening name and book
 * moves and decides whether the engine may ponder. It also checks tournament time limits against
 * the game clock and copies the position to the engine.
 */
#include "engine/Engine.h"
#include "engine/OpeningBook.h"
#include "engine/OpeningNames.h"
#include "engine/PositionKeys.h"
#include "game/Game.h"
#include "engine/Notation.h"

#include <algorithm>

void CGame::PrepareEngine() {
    pickedSquare = OFF_BOARD;
}

void CGame::SetBook(const COpeningBook *openingBook) {
    book = openingBook;
    engine->SetBook(openingBook);
}

// Without a book, a default-constructed static COpeningBook is passed, so the call is made either
// way.
int CGame::GenerateBookMoves(int side, int list, int mirror) {
    static const COpeningBook noBook;
    return CPosition::GenerateBookMoves(side, list, mirror, book ? *book : noBook);
}

// In the book: the standard start with no move made, or the book knows the position (or its mirror image) for
// the side that moved last.
bool CGame::IsPositionInBook() const {
    if (standardStart && currentEntry == 0) return true;
    const int lastMover = OtherSide(sideToMove);
    return book &&
           (book->Find(positionKey, lastMover) >= 0 || book->Find(ComputeMirroredBoardKey(board), lastMover) >= 0);
}

bool CGame::IsInBook() const {
    return options.engine.useBook && IsPositionInBook();
}

// Answers false, leaving the text alone, when opening guidance is off, the level is a tournament
// one, or the position is not in the book. Book moves are generated into list 1, which spans
// listBounds[1] up to listBounds[2]; an empty span gives "Ready".
bool CGame::GetOpeningStatusText(std::string &text) {
    if (!options.guideOpening || (options.engine.levelMode & LEVEL_TOURNAMENT) || !IsInBook()) return false;
    GenerateBookMoves(sideToMove, 1, 1);
    if (listBounds[2] <= listBounds[1]) {
        text = "Ready";
        return true;
    }
    const char *name = GetOpeningName(positionKey);
    // Without a name for the current key, the keys before earlier plies are tried, newest first,
    // starting at ply currentEntry - 1 capped by HISTORY_SIZE.
    for (int entry = std::min(currentEntry, HISTORY_SIZE) - 1; !name && entry >= 0; --entry)
        name = GetOpeningName(history[entry].positionKeyBefore);
    text = name ? std::string("Current Opening: ") + name + "; Nex moves: " : "Next moves in Opening book: ";
    for (int index = listBounds[1]; index < listBounds[2]; ++index) {
        // List entries are masked with MOVE_MASK before their piece and move are formatted.
        const MoveCode move = moveList[index] & MOVE_MASK;
        text += FormatMove(options.engine.notation, board[MoveFrom(move)], move, 0) + "; ";
    }
    return true;
}

void CGame::UpdateOpeningStatus() {
    std::string text;
    if (GetOpeningStatusText(text)) {
        Ui().SetStatusText(text);
        openingStatusShown = true;
    } else if (openingStatusShown) {
        // The opening and book moves of an earlier position do not stay in the status line.
        Ui().SetStatusText("Ready");
        openingStatusShown = false;
    }
}

// Pondering needs a human to move against an engine, an engine not already pondering, a position
// out of the book and at least one ply played. When the level limits depth, that limit must be 6
// or more.
bool CGame::CanPonder() const {
    if (!options.ponder || gameState != GAME_IN_PLAY || engineOff) return false;
    if (header.kind[SideIndex(sideToMove)] != PLAYER_HUMAN || header.kind[SideIndex(otherSide)] != PLAYER_ENGINE)
        return false;
    if (engine->PonderState() != 0) return false;
    if (options.engine.useBook && IsPositionInBook()) return false;
    if (currentEntry < 1) return false;
    return !(options.engine.levelMode & LEVEL_DEPTH) || options.engine.depthLimit >= 6;
}

// Only tournament levels and side index 0 or 1 can run out of time. Limits are 300 s for bullet
// and 900 s for blitz. Standard play allows 7200 s before move 40, 10800 s before move 60 and
// 12600 s after. E.g. currentEntry 85 gives 42 moves and a 10800 s limit; with 10000 s used, 800 s
// remain and time is not over.
bool CGame::IsTimeOver(int sideIndex, int &remainingSeconds) const {
    remainingSeconds = 0;
    const int limits = options.engine.levelMode;
    if (!(limits & LEVEL_TOURNAMENT) || sideIndex < 0 || sideIndex > 1) return false;
    const int used = gameClock.SideSeconds(sideIndex);
    const int moves = currentEntry / 2;
    int remaining;
    if (limits & LEVEL_BULLET)
        remaining = 300 - used;
    else if (limits & LEVEL_BLITZ)
        remaining = 900 - used;
    else if (limits & LEVEL_STANDARD)
        remaining = moves < 40 ? 7200 - used : moves < 60 ? 10800 - used : 12600 - used;
    else {
        // A kind without a limit: the time used stands in for the remaining time, and it never runs out.
        remainingSeconds = used;
        return false;
    }
    // The reported remainder never goes below 0; time is over once less than one second remains.
    remainingSeconds = std::max(remaining, 0);
    return remaining < 1;
}

void CGame::CopyPositionToEngine() {
    engine->SetPosition(*this);
}

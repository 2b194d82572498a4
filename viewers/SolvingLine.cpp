#include "viewers/ViewerGame.h"

#include <algorithm>
#include <cstdio>

// The endgame viewer's selection of positions and the best line that the database values give.

namespace {

constexpr int SAVED_FIRST_MOVES = 80;
constexpr int FIRST_MOVE_TRIES = 10;
constexpr char OUT_OF_ENDGAME_TEXT[] = "Current game is out of my understanding. Good luck!!!";

} // namespace

int CViewerGame::SelectPosition(int n) {
    if (databasePending_) LoadDatabase();
    cells_.fill(EMPTY);
    ResetPieceLists();
    RecountPieces();
    ComputeKey();
    current_ = end_ = 0;
    if (entries_.empty() || n < 0) return 0;
    int taken = -1;
    for (int i = 0, count = 0; i < EntryCount(); ++i) {
        if (entries_[i] == ENDGAME_NO_POSITION || !MeetsCriteria(i)) continue;
        if (count++ == n) {
            taken = i;
            break;
        }
    }
    if (taken < 0) return 0;
    NewGame();
    SetupFromIndex(taken);
    Solve();
    return 1;
}

bool CViewerGame::IsKrkaaee() const {
    const auto &black = pieceList_[0];
    const auto &red = pieceList_[1];
    for (int slot = 0; slot <= 10; ++slot)
        if (black[slot] != OFF_BOARD) return false;
    for (int slot = 11; slot <= 15; ++slot)
        if (black[slot] >= BOARD_SIZE) return false;
    for (int slot = 1; slot <= 14; ++slot)
        if (red[slot] != OFF_BOARD) return false;
    if (red[0] >= BOARD_SIZE || red[KING_SLOT] >= BOARD_SIZE) return false;
    if (IsFileClear(std::min(black[15], red[KING_SLOT]), std::max(black[15], red[KING_SLOT]))) return false;
    // A board the index cannot number (a defender off its points) is no position of the database.
    return PositionIndex() >= 0;
}

EndgameValue CViewerGame::ValueAfterMove(bool blackToMove) const {
    const EndgamePositionIndex index = PositionIndex();
    if (index < 0 || index >= EntryCount() || entries_[index] == ENDGAME_NO_POSITION) return ENDGAME_DRAW;
    return blackToMove ? BlackToMoveValue(entries_[index]) : RedToMoveValue(entries_[index]);
}

// Red's choice over the legal-move list at level 1: a capture that black cannot answer by a capture is worth
// 129; a quiet move the value with black to move; the first move above 129 (a mate) is taken at once.
int CViewerGame::RedChoice(bool atStart, MoveCode &best) {
    int bestValue = 0;
    best = NO_MOVE;
    const int count = LevelCount(1);
    for (int i = 0; i < count; ++i) {
        const MoveCode move = LevelMove(1, i);
        if (atStart && move == 0) continue;
        const bool capture = cells_[MoveTo(move)] != EMPTY;
        const int before = current_;
        MakeMove(move);
        if (current_ == before) continue;
        if (capture) {
            if (LegalMovesAtLevel(SIDE_BLACK, 2) == 0) {
                best = move;
                bestValue = ENDGAME_SAFE_CAPTURE;
            }
        } else {
            const int value = ValueAfterMove(true);
            if (value > bestValue) {
                best = move;
                bestValue = value;
            }
        }
        TakeBack();
        if (bestValue > ENDGAME_SAFE_CAPTURE) break;
    }
    return bestValue;
}

// Black's choice over the legal-move list at level 1: taking the rook at once, else the move of the smallest
// value with red to move.
int CViewerGame::BlackChoice(MoveCode &best) {
    int bestValue = ENDGAME_MATED;
    best = NO_MOVE;
    const int count = LevelCount(1);
    for (int i = 0; i < count; ++i) {
        const MoveCode move = LevelMove(1, i);
        if (cells_[MoveTo(move)] != EMPTY) {
            best = move;
            return ENDGAME_DRAW;
        }
        const int before = current_;
        MakeMove(move);
        if (current_ == before) continue;
        const int value = ValueAfterMove(false);
        if (value < bestValue) {
            best = move;
            bestValue = value;
        }
        TakeBack();
        if (bestValue == ENDGAME_DRAW) break;
    }
    return bestValue;
}

void CViewerGame::PlayLineMove(MoveCode move) {
    MakeMoveWithText(move);
    SwapSide();
}

int CViewerGame::BestLineStep() {
    for (;;) {
        MoveCode best = NO_MOVE;
        if (side_ == SIDE_RED) {
            if (LegalMoves(SIDE_RED) == 0) return ENDGAME_DRAW;
            const int value = RedChoice(false, best);
            // The line also ends where the history is full.
            if (best == NO_MOVE || IsHistoryFull()) return value;
            PlayLineMove(best);
            if (value > ENDGAME_CONVERSION_BASE) return value;
        } else {
            // A side without a legal move has lost.
            if (LegalMoves(SIDE_BLACK) == 0) return ENDGAME_MATED;
            const int value = BlackChoice(best);
            if (best == NO_MOVE || IsHistoryFull()) return value;
            PlayLineMove(best);
            if (value == ENDGAME_DRAW) return ENDGAME_DRAW;
        }
    }
}

void CViewerGame::Solve() {
    if (!IsKrkaaee()) {
        statusText_ = OUT_OF_ENDGAME_TEXT;
        return;
    }
    const int start = current_;
    int result = ENDGAME_DRAW;
    if (side_ == SIDE_BLACK) {
        result = BestLineStep();
    } else {
        const int count = LegalMoves(SIDE_RED);
        std::array<MoveCode, SAVED_FIRST_MOVES> saved{};
        const int savedCount = std::min(count, SAVED_FIRST_MOVES);
        for (int i = 0; i < savedCount; ++i)
            saved[i] = LevelMove(1, i);
        for (int attempt = 0; savedCount > 0 && attempt < FIRST_MOVE_TRIES; ++attempt) {
            bound_[1] = 0;
            std::copy_n(saved.begin(), savedCount, moves_.begin());
            bound_[2] = bound_[3] = savedCount;
            MoveCode best = NO_MOVE;
            const int value = RedChoice(true, best);
            if (best == NO_MOVE) {
                result = ENDGAME_DRAW;
                break;
            }
            if (IsHistoryFull()) {
                result = value;
                break;
            }
            PlayLineMove(best);
            // A mate or a safe capture on the first move is played and ends the line.
            if (value > ENDGAME_CONVERSION_BASE) {
                result = value;
                break;
            }
            result = BestLineStep();
            if (result != ENDGAME_DRAW) break;
            *std::find(saved.begin(), saved.begin() + savedCount, best) = 0;
            GoToPly(start);
        }
    }
    GoToPly(start);

    const int moves = (end_ - start + 1) / 2;
    const char *ending = moves > 1 ? "s" : "";
    const int from = start / 2 + 1;
    char text[128];
    if (result == ENDGAME_DRAW || result > ENDGAME_MATED)
        std::snprintf(text, sizeof text, "Draw");
    else if (result > ENDGAME_SAFE_CAPTURE)
        std::snprintf(text, sizeof text, "Mate in %d move%s (from move %d)", moves, ending, from);
    else
        std::snprintf(text, sizeof text, "Convert to win in %d move%s (from move %d)", moves, ending, from);
    statusText_ = text;
}

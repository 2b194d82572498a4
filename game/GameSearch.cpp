/*
 * Runs the engine for the game. The Begin step hands the engine the current position, the options
 * and the clocks; the engine then searches; the Finish step copies its choice and predicted
 * replies back. Pondering follows the same order of Begin, engine call, Finish.
 */
#include "engine/Engine.h"
#include "game/Game.h"
#include "engine/Notation.h"

#include <algorithm>
#include <span>

int CGame::RunEngineSearch(uint32_t mode, MoveCode avoid) {
    BeginEngineSearch();
    const int result = engine->Think(mode, avoid);
    FinishEngineSearch(result);
    return result;
}

void CGame::BeginEngineSearch() {
    ClearHintList();
    const int lastMover = OtherSide(sideToMove);
    // The human's last move is logged only while the game is running and currentEntry indexes
    // history; the piece is read from the destination square because the move has already been
    // made.
    if (gameState != GAME_OVER && currentEntry > 0 && currentEntry <= HISTORY_SIZE &&
        header.kind[SideIndex(lastMover)] == PLAYER_HUMAN) {
        const MoveCode move = history[currentEntry - 1].move;
        if (!IsResultMarker(move))
            engine->WriteReport(std::string("Human of ") + SideLogName(lastMover) + " side moves: " +
                                FormatMove(options.engine.notation, board[MoveTo(move)], move, 0) + "\n");
    }
    Ui().SetThinkingMode(computingMode);
    CopyPositionToEngine();
    engine->SetOptions(options.engine);
    engine->SetClocks(gameClock.Read());
}

void CGame::FinishEngineSearch(int thinkResult) {
    chosenMove = engine->chosenMove;
    choiceKind = thinkResult;
    if (computingMode == COMPUTE_ANALYSIS_ON_FLY) analysisBestMove = chosenMove;

    // The predicted replies, the last iteration's first, each move once.
    ClearHintList();
    const std::span<const MoveCode> replies = engine->PredictedReplies();
    // Walks the replies from the back, skipping empty codes and repeats, until HINT_LIST_SIZE
    // hints are held.
    for (auto it = replies.rbegin(); it != replies.rend() && hintCount < HINT_LIST_SIZE; ++it) {
        const MoveCode reply = *it;
        if (reply == NO_MOVE || reply == 0) continue;
        if (std::find(hintMoves.begin(), hintMoves.begin() + hintCount, reply) == hintMoves.begin() + hintCount)
            hintMoves[hintCount++] = reply;
    }
    hintPosition = 0;
}

void CGame::Ponder() {
    BeginPonder();
    engine->Ponder();
    FinishPonder();
}

void CGame::BeginPonder() {
    Ui().SetThinkingMode(computingMode);
    // A drag never lifts the piece off the game's board, so the copy is whole.
    CopyPositionToEngine();
    engine->SetOptions(options.engine);
    engine->SetClocks(gameClock.Read());
}

void CGame::FinishPonder() {
    ponderedAnswer = engine->PonderAnswer();
    chosenMove = ponderedAnswer;
    choiceKind = ORIGIN_USER;
}

#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

// The stop test, stopping from the user-interface thread, and pondering.

uint32_t CEngine::StopTest() {
    if (gate) gate->Hold(stopRequest);
    // A search has no move to give before its first iteration is complete: until then neither the clock nor a
    // move-now request ends it, only a stop request, which drops its result.
    if (awaitingFirstIteration) {
        stopSearch = stopRequest.load();
        return stopSearch;
    }
    const uint32_t timeUp = timeBudget.IsUp(options, CurrentPonderPhase(), iteration, timeBudget.Elapsed());
    stopSearch = timeUp + stopRequest.load() + moveNowRequest.load();
    return stopSearch;
}

void CEngine::StopAndWait() {
    // Raised even when no search runs, so that a search about to start inside a ponder step is stopped too;
    // the start of every search or ponder step clears it, or the owner when it hands over the next job.
    stopRequest = 1;
    if (gate) gate->Interrupt();
    while (searchRunning.load()) {
        stopRequest = 1;
        if (gate) gate->Interrupt();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void CEngine::ResetPonder() {
    ponderState = 0;
    ponderAnswer = NO_MOVE;
    actualReply = NO_MOVE;
    expectedReply = NO_MOVE;
}

void CEngine::Ponder() {
    ponderAnswer = NO_MOVE;
    // The step starts clean (unless the owner cleared the request when it handed the step over); a stop raised
    // at any time during it ends it, because the searches below do not clear it when they start.
    if (!stopClearedByOwner) stopRequest = 0;
    keepStopRequest = true;
    struct Restore {
        bool &flag;
        ~Restore() { flag = false; }
    } restore{keepStopRequest};

    listBounds[1] = 0;
    const int n = std::min(GenerateLegalMoves(sideToMove, 1, 1), ROOT_MOVE_CAPACITY);
    if (n <= 0) return;
    std::array<MoveCode, ROOT_MOVE_CAPACITY> legal{};
    for (int i = 0; i < n; ++i)
        legal[i] = moveList[i] & MOVE_MASK;
    auto isLegal = [&](MoveCode move) {
        return std::find(legal.begin(), legal.begin() + n, move) != legal.begin() + n;
    };

    MoveCode expected = NO_MOVE;
    if (n == 1) {
        expected = legal[0];
    } else if (pvLength[0] >= 2 && isLegal(pvMoves[0][1])) {
        expected = pvMoves[0][1];
    } else if (const MoveCode hashed = ProbeHashMove(); isLegal(hashed)) {
        expected = hashed;
    } else {
        ponderState = 2;
        const int limit = std::clamp(options.depthLimit - 3, 4, 6);
        IterativeDeepening(static_cast<uint32_t>(limit), SEARCH_GUESS, NO_MOVE);
        expected = chosenMove;
        if (stopRequest) return;
    }
    if (gate) gate->Hold(stopRequest);
    if (stopRequest || !isLegal(expected)) return;

    expectedReplyPiece = board[MoveFrom(expected)];
    expectedReply = expected;
    ponderState = 1;
    if (!MakeMove(expected)) {
        ponderState = 2;
        return;
    }
    listBounds[1] = 0;
    if (GenerateLegalMoves(otherSide, 1, 0) > 0) {
        std::swap(sideToMove, otherSide);
        Think(SEARCH_PONDER, NO_MOVE);
        std::swap(sideToMove, otherSide);
        ponderAnswer = chosenMove;
    }
    TakeBackMove();
    ponderState = 2;
}

int CEngine::OnOpponentMove(MoveCode move) {
    // The searcher's own clock runs from the hit, before the search can see it.
    if (move == expectedReply.load()) timeBudget.StartOwnClock();
    actualReply = move;
    if (move == expectedReply.load()) return 1;
    uint32_t pondering = 1;
    if (ponderState.compare_exchange_strong(pondering, 2)) {
        stopRequest = 1;
        if (gate) gate->Interrupt();
    }
    return 0;
}

int CEngine::TakePonderMove() {
    if (ponderState.load() != 2 || expectedReply.load() != actualReply.load()) return 0;
    const MoveCode answer = ponderAnswer.load();
    if (answer == NO_MOVE) return 0;
    for (int i = listBounds[1]; i < listBounds[2]; ++i) {
        if ((moveList[i] & MOVE_MASK) == answer) {
            chosenMove = answer;
            choiceKind = 0;
            return 1;
        }
    }
    return 0;
}

#include "engine/Engine.h"

#include "engine/GameClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

// The deadline of a search, the stop test, stopping from the user-interface thread, and pondering.

namespace {

constexpr uint32_t NO_DEADLINE = 268435455; // 2^28 - 1

// Ticks kept in hand before a time control, for committing the move.
constexpr uint32_t CONTROL_MARGIN = 4;

} // namespace

uint32_t TournamentDeadline(int levelMode, uint32_t used, int pliesPlayed) {
    // The tournament clocks: bullet 5 minutes, blitz 15 minutes, standard 40 moves in 2 hours, 20 more in
    // 1 hour and the rest in 30 minutes (all in ticks). A budget never reaches past the next control.
    uint32_t budget = 0;
    uint32_t control = 0;
    const int ownMoves = pliesPlayed / 2;
    if (levelMode & LEVEL_BULLET) {
        control = 600;
        budget = used < 300 ? 16 : used < 450 ? 8 : 4;
    } else if (levelMode & LEVEL_BLITZ) {
        control = 1800;
        budget = used < 900 ? 50 : used < 1350 ? 24 : 10;
    } else if (levelMode & LEVEL_STANDARD) {
        int movesToControl;
        if (ownMoves < 40) {
            control = 14400;
            movesToControl = 40 - ownMoves;
        } else if (ownMoves < 60) {
            control = 21600;
            movesToControl = 60 - ownMoves;
        } else {
            control = 25200;
            movesToControl = 19; // the rest of the game in one period: spread it as over twenty moves
        }
        budget = used < control ? (control - used) / static_cast<uint32_t>(movesToControl + 1) : 0;
    } else if (levelMode & LEVEL_FOURTH_KIND) {
        // No time control: the budget as designed.
        const int m = (pliesPlayed + 1) / 2;
        if (used < 9000 && m + 2 < 40) return used + (9000 - used) / static_cast<uint32_t>(38 - m);
        return used + 58;
    } else {
        return used;
    }
    const uint32_t room = used + CONTROL_MARGIN < control ? control - CONTROL_MARGIN - used : 1;
    return used + std::max<uint32_t>(1, std::min(budget, room));
}

void CEngine::SetTimeBudget() {
    const int mode = options.levelMode;
    const uint32_t used = g_nClockSide[SideIndex(static_cast<int>(searcherSide))].load();
    if (searchMode == SEARCH_ANALYSIS) {
        // The players' clocks stand still while a game is analysed: the total clock measures the analysis.
        deadline = g_nClockTotal.load() + static_cast<uint32_t>(options.analysisTime);
        return;
    }
    if (!(mode & LEVEL_TOURNAMENT)) {
        if ((mode & LEVEL_DEPTH) && !(mode & LEVEL_TIME))
            deadline = NO_DEADLINE;
        else
            deadline = static_cast<uint32_t>(options.timeLimit) + (options.includeTime ? g_nClockTotal.load() : used);
        return;
    }
    if (!(mode & (LEVEL_BULLET | LEVEL_BLITZ | LEVEL_STANDARD | LEVEL_FOURTH_KIND))) {
        // A tournament game of no known kind: the time per move.
        deadline = used + static_cast<uint32_t>(options.timeLimit);
        return;
    }
    deadline = TournamentDeadline(mode, used, currentEntry);
}

// The clock a deadline is measured on: the searcher's own in a tournament game or without "IncT", else the
// total clock.
static uint32_t MeasuringClock(const CEngine &e) {
    if ((e.options.levelMode & LEVEL_TOURNAMENT) || !e.options.includeTime)
        return g_nClockSide[SideIndex(static_cast<int>(e.searcherSide))].load();
    return g_nClockTotal.load();
}

uint32_t CEngine::StopTest(int inNodeSearch) {
    if (gate) gate->Hold(stopRequest);
    // A search has no move to give before its first iteration is complete: until then neither the clock nor a
    // move-now request ends it, only a stop request, which drops its result.
    if (awaitingFirstIteration) {
        stopSearch = stopRequest.load();
        return stopSearch;
    }
    uint32_t timeUp = 0;
    if (searchMode == SEARCH_ANALYSIS) {
        // The time per analysed position holds inside the search, as a move's time does in play.
        timeUp = options.analysisTimeLimited && g_nClockTotal.load() >= deadline;
    } else if (searchMode == SEARCH_ANALYSIS_ON_FLY || searchMode == SEARCH_SOLUTION) {
        timeUp = 0;
    } else if (ponderState.load() != 1) {
        timeUp = MeasuringClock(*this) >= deadline;
    } else if (actualReply.load() != NO_MOVE) {
        // The opponent played the expected reply: the search is the engine's own now.
        if (inNodeSearch)
            timeUp = IsLimitReached();
        else if (options.levelMode & LEVEL_TIME)
            timeUp = IsDeadlinePassed();
        else
            timeUp = static_cast<uint32_t>(options.depthLimit) < iteration;
    }
    stopSearch = timeUp + stopRequest.load() + moveNowRequest.load();
    return stopSearch;
}

int CEngine::IsLimitReached() {
    if (searchMode == SEARCH_SOLUTION || !(options.levelMode & LEVEL_TIME))
        return static_cast<uint32_t>(options.depthLimit) < iteration;
    return IsDeadlinePassed();
}

int CEngine::IsDeadlinePassed() {
    return MeasuringClock(*this) >= deadline;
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

#include "engine/TimeBudget.h"

#include <algorithm>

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

void CTimeBudget::Start(int side, int pliesPlayed, const EngineOptions &options, const ClockReading &clocks) {
    searcherSide = side;
    ownAtStart = clocks.side[SideIndex(side)];
    totalAtStart = clocks.total;
    startTime = Now();
    ownClockStart = startTime;
    const int mode = options.levelMode;
    const uint32_t used = ownAtStart;
    if (searchMode == SEARCH_ANALYSIS) {
        // The players' clocks stand still while a game is analysed: the total clock measures the analysis.
        deadline = totalAtStart + static_cast<uint32_t>(options.analysisTime);
        return;
    }
    if (!(mode & LEVEL_TOURNAMENT)) {
        if ((mode & LEVEL_DEPTH) && !(mode & LEVEL_TIME))
            deadline = NO_DEADLINE;
        else
            deadline = static_cast<uint32_t>(options.timeLimit) + (options.includeTime ? totalAtStart : used);
        return;
    }
    if (!(mode & (LEVEL_BULLET | LEVEL_BLITZ | LEVEL_STANDARD | LEVEL_FOURTH_KIND))) {
        // A tournament game of no known kind: the time per move.
        deadline = used + static_cast<uint32_t>(options.timeLimit);
        return;
    }
    deadline = TournamentDeadline(mode, used, pliesPlayed);
}

#pragma once

#include "engine/EngineOptions.h"
#include "engine/GameClock.h"
#include "engine/Types.h"

#include <cstdint>

enum SearchMode : uint32_t {
    SEARCH_MOVE = 0,
    SEARCH_PONDER = 1,
    SEARCH_GUESS = 2,
    SEARCH_ANALYSIS = 3,
    SEARCH_ANALYSIS_ON_FLY = 4,
    SEARCH_SOLUTION = 5,
    SEARCH_OTHER_MOVE = 6,
};

// Where a search stands towards the opponent's move.
enum class PonderPhase {
    // Not pondering: the search runs on the engine's own time.
    NONE,
    // Pondering, the opponent not yet moved: the search has no time limit.
    PONDERING,
    // The opponent played the expected reply: the ponder search is the engine's own now.
    HIT,
};

// The deadline of a tournament game of the kind in the level mode bits, for a searcher who has used `used`
// ticks with `pliesPlayed` plies in the history.
uint32_t TournamentDeadline(int levelMode, uint32_t used, int pliesPlayed);

// The time a search may take: the kind of search, the searcher's side and the deadline, set from the options
// and the game clocks when the search starts, and the reading of the clock that measures it for the stop test.
// The options are handed to each call, the engine's copy standing still while a search runs.
class CTimeBudget {
public:
    // The kind of the searches to come (SearchMode). A search started without a kind of its own (the ponder
    // step's guess of the reply) runs under the last one.
    void SetMode(uint32_t mode) { searchMode = mode; }
    uint32_t Mode() const { return searchMode; }
    // Sets the deadline of a search by `side` with `pliesPlayed` plies in the history, from the clocks as they
    // stand now.
    void Start(int side, int pliesPlayed, const EngineOptions &options);
    uint32_t Deadline() const { return deadline; }
    int SearcherSide() const { return searcherSide; }
    // Whether the search's time is up in `phase` at `iteration`. Inline: the stop test asks every 64 nodes.
    bool IsUp(const EngineOptions &options, PonderPhase phase, uint32_t iteration) const;

private:
    // The clock a deadline is measured on: the searcher's own in a tournament game or without "IncT", else the
    // total clock.
    uint32_t MeasuringClock(const EngineOptions &options) const;
    bool IsDeadlinePassed(const EngineOptions &options) const { return MeasuringClock(options) >= deadline; }

    uint32_t searchMode = SEARCH_MOVE;
    uint32_t deadline = 0;
    int searcherSide = SIDE_RED;
};

inline uint32_t CTimeBudget::MeasuringClock(const EngineOptions &options) const {
    if ((options.levelMode & LEVEL_TOURNAMENT) || !options.includeTime)
        return g_nClockSide[SideIndex(searcherSide)].load();
    return g_nClockTotal.load();
}

inline bool CTimeBudget::IsUp(const EngineOptions &options, PonderPhase phase, uint32_t iteration) const {
    switch (searchMode) {
    case SEARCH_ANALYSIS:
        // The time per analysed position holds inside the search, as a move's time does in play, on the total
        // clock (the players' clocks stand still).
        return options.analysisTimeLimited && g_nClockTotal.load() >= deadline;
    case SEARCH_ANALYSIS_ON_FLY:
    case SEARCH_SOLUTION:
        return false;
    default:
        break;
    }
    switch (phase) {
    case PonderPhase::NONE:
        return IsDeadlinePassed(options);
    case PonderPhase::PONDERING:
        return false;
    case PonderPhase::HIT:
        break;
    }
    if (options.levelMode & LEVEL_TIME) return IsDeadlinePassed(options);
    return static_cast<uint32_t>(options.depthLimit) < iteration;
}

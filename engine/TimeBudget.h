#pragma once

#include "engine/EngineOptions.h"
#include "engine/Types.h"
#include "platform/EngineGate.h"

#include <array>
#include <atomic>
#include <chrono>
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

// The game clocks in ticks of half a second as they stand when a search is handed to the engine: each side's
// (black 0, red 1) and the total. The engine measures the time from there on by itself.
struct ClockReading {
    std::array<uint32_t, 2> side{};
    uint32_t total = 0;
};

// The length of a clock tick.
constexpr std::chrono::milliseconds CLOCK_TICK{500};

// The ticks a search's clocks have run since they started: the searcher's own and the total.
struct ElapsedTicks {
    uint32_t own = 0;
    uint32_t total = 0;
};

// The deadline of a tournament game of the kind in the level mode bits, for a searcher who has used `used`
// ticks with `pliesPlayed` plies in the history.
uint32_t TournamentDeadline(int levelMode, uint32_t used, int pliesPlayed);

// The time a search may take: the kind of search, the searcher's side and the deadline, set from the options
// and the clocks' reading when the search starts; from then on the budget measures the time by itself, the total
// clock from the start and the searcher's own from the start or, in a ponder search, from the hit. With a gate,
// the time is the gate's working time: it stands still while the engine thread is held, as the game clocks do
// while the program asks the user about the game, so a held search goes on with the rest of its budget.
// The options are handed to each call, the engine's copy standing still while a search runs.
class CTimeBudget {
public:
    // The gate whose working time the budget measures; the steady clock when null. Set while no search runs.
    void SetGate(const kes::EngineGate *newGate) {
        gate = newGate;
        startTime = Now();
        ownClockStart = startTime;
    }
    // The kind of the searches to come (SearchMode). A search started without a kind of its own (the ponder
    // step's guess of the reply) runs under the last one.
    void SetMode(uint32_t mode) { searchMode = mode; }
    uint32_t Mode() const { return searchMode; }
    // Sets the deadline of a search by `side` with `pliesPlayed` plies in the history from the clocks' reading,
    // and starts measuring.
    void Start(int side, int pliesPlayed, const EngineOptions &options, const ClockReading &clocks);
    // The opponent played the reply a ponder search expected: the searcher's own clock runs from now.
    void StartOwnClock() { ownClockStart = Now(); }
    uint32_t Deadline() const { return deadline; }
    int SearcherSide() const { return searcherSide; }
    // The ticks run since the clocks started.
    ElapsedTicks Elapsed() const;
    // Whether the search's time is up in `phase` at `iteration` with `elapsed` ticks run. Inline: the stop test
    // asks every 64 nodes.
    bool IsUp(const EngineOptions &options, PonderPhase phase, uint32_t iteration, ElapsedTicks elapsed) const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::rep Now() const { return (gate ? gate->WorkingTime() : Clock::now().time_since_epoch()).count(); }
    static uint32_t Ticks(Clock::rep run) {
        return static_cast<uint32_t>(Clock::duration(run) / CLOCK_TICK);
    }
    // The clock a deadline is measured on: the searcher's own in a tournament game or without "IncT", else the
    // total clock.
    uint32_t MeasuringClock(const EngineOptions &options, ElapsedTicks elapsed) const;
    bool IsDeadlinePassed(const EngineOptions &options, ElapsedTicks elapsed) const {
        return MeasuringClock(options, elapsed) >= deadline;
    }

    const kes::EngineGate *gate = nullptr;
    uint32_t searchMode = SEARCH_MOVE;
    uint32_t deadline = 0;
    int searcherSide = SIDE_RED;
    // The searcher's own and the total clock at the start.
    uint32_t ownAtStart = 0;
    uint32_t totalAtStart = 0;
    Clock::rep startTime = Now();
    // Set by the user-interface thread at a ponder hit.
    std::atomic<Clock::rep> ownClockStart{startTime};
};

inline ElapsedTicks CTimeBudget::Elapsed() const {
    const Clock::rep now = Now();
    return {Ticks(now - ownClockStart.load()), Ticks(now - startTime)};
}

inline uint32_t CTimeBudget::MeasuringClock(const EngineOptions &options, ElapsedTicks elapsed) const {
    if ((options.levelMode & LEVEL_TOURNAMENT) || !options.includeTime) return ownAtStart + elapsed.own;
    return totalAtStart + elapsed.total;
}

inline bool CTimeBudget::IsUp(const EngineOptions &options, PonderPhase phase, uint32_t iteration,
                              ElapsedTicks elapsed) const {
    switch (searchMode) {
    case SEARCH_ANALYSIS:
        // The time per analysed position holds inside the search, as a move's time does in play, on the total
        // clock (the players' clocks stand still).
        return options.analysisTimeLimited && totalAtStart + elapsed.total >= deadline;
    case SEARCH_ANALYSIS_ON_FLY:
    case SEARCH_SOLUTION:
        return false;
    default:
        break;
    }
    switch (phase) {
    case PonderPhase::NONE:
        return IsDeadlinePassed(options, elapsed);
    case PonderPhase::PONDERING:
        return false;
    case PonderPhase::HIT:
        break;
    }
    if (options.levelMode & LEVEL_TIME) return IsDeadlinePassed(options, elapsed);
    return static_cast<uint32_t>(options.depthLimit) < iteration;
}

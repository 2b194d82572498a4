#pragma once

#include <cstdint>
#include <ctime>

// Counters and clocks of one search, and the sums over a game. The second base of the engine.
class CSearchStats {
public:
    CSearchStats() = default;
    virtual ~CSearchStats() = default;

    // Zeroes the per-search values and records the start time.
    void Start();
    // Clears the per-game sums (a new game).
    void ResetCounters();
    // Adds the finished search to the per-game sums.
    void Accumulate();

    // Per search.
    uint64_t nodeTotal = 0;     // nodes searched; the engine's node counter is added in batches
    uint32_t deepestPly = 0;    // deepest ply the quiescence search reached
    uint32_t depthReached = 0;  // iterations completed
    uint32_t startClock = 0;    // total clock in ticks at the start
    uint32_t endClock = 0;      // and at the end
    std::time_t startTime = 0;  // seconds since 1970 at the start

    // Counted by the search and evaluation; nothing reads them but the statistics themselves.
    uint64_t hashHits = 0;
    uint64_t hashStores = 0;
    uint64_t hashReplacements = 0;
    uint64_t evalProbes = 0;
    uint64_t evalHits = 0;
    uint64_t evalStores = 0;
    uint64_t lazyCuts = 0;
    uint64_t exchangeAttackers = 0;
    uint64_t exchangeNonNegative = 0;
    uint64_t exchangeSearches = 0;
    uint64_t evasionCalls = 0;
    uint64_t futilityTests = 0;
    uint64_t singleEvasions = 0;
    uint64_t noAttackerRecognitions = 0;
    uint64_t loneRookRecognitions = 0;

    // Per game.
    uint64_t gameNodes = 0;
    uint32_t gameSearches = 0;
    uint32_t gameMaxDepth = 0;
    uint32_t gameMaxPly = 0;
};

/*
 * Keeps the counters of one search and the sums over a game. Start clears the search values,
 * Accumulate adds a finished search to the game sums, and ResetCounters clears those sums for a
 * new game.
 */
#include "engine/SearchStats.h"

void CSearchStats::Start()
{
    nodeTotal = 0;
    deepestPly = 0;
    depthReached = 0;
    // The elapsed clock reads zero until the search sets its end, so startClock must be set before
    // Start is called.
    endClock = startClock;
    hashHits = hashStores = hashReplacements = 0;
    evalProbes = evalHits = evalStores = lazyCuts = 0;
    exchangeAttackers = exchangeNonNegative = exchangeSearches = 0;
    evasionCalls = futilityTests = singleEvasions = 0;
    noAttackerRecognitions = loneRookRecognitions = 0;
    startTime = std::time(nullptr);
}

void CSearchStats::ResetCounters()
{
    gameNodes = 0;
    gameSearches = 0;
    gameMaxDepth = 0;
    gameMaxPly = 0;
}

void CSearchStats::Accumulate()
{
    gameNodes += nodeTotal;
    ++gameSearches;
    if (depthReached > gameMaxDepth)
        gameMaxDepth = depthReached;
    if (deepestPly > gameMaxPly)
        gameMaxPly = deepestPly;
}

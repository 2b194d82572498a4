/*
 * Allocates, empties and releases the evaluation's two caches. A failed structure allocation
 * leaves its size and mask at zero, so Clear and the slot lookups skip that cache.
 */
#include "engine/EvalCache.h"

#include "engine/HashTable.h"

#include <cstring>

void CEvalCache::Allocate() {
    // Freeing first lets a second Allocate replace the old tables instead of leaking them.
    Free();
    structure = AllocateZeroed<EvalCacheEntry>(EVAL_CACHE_SIZE + HASH_SPARE_ENTRIES);
    structureSize = structure ? EVAL_CACHE_SIZE : 0;
    structureMask = structure ? EVAL_CACHE_MASK : 0;
    scores = AllocateZeroed<ScoreCacheEntry>(SCORE_CACHE_SIZE);
    if (structure) TouchPages(structure.get(), (EVAL_CACHE_SIZE + HASH_SPARE_ENTRIES) * sizeof(EvalCacheEntry));
    if (scores) TouchPages(scores.get(), SCORE_CACHE_SIZE * sizeof(ScoreCacheEntry));
}

void CEvalCache::Clear() {
    if (structure) std::memset(structure.get(), 0, static_cast<std::size_t>(structureSize) * sizeof(EvalCacheEntry));
    if (scores) std::memset(scores.get(), 0, SCORE_CACHE_SIZE * sizeof(ScoreCacheEntry));
}

void CEvalCache::Free() {
    structure.reset();
    scores.reset();
    structureSize = 0;
    structureMask = 0;
}

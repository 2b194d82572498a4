#pragma once

#include "engine/Types.h"
#include "engine/ZeroedTable.h"

#include <cstdint>
#include <type_traits>

// One slot of the structure cache: the structure score under its StructureKey.
struct EvalCacheEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    uint32_t score;
    uint32_t spare;
};

// One slot of the score cache: the evaluation of a position without the opening development score, as red's sum
// minus black's, whole and as far as the lazy cut compares it with the window (the side to move only sets the
// sign).
struct ScoreCacheEntry {
    uint64_t key;
    int32_t beforeCut;
    int32_t score;
};

static_assert(sizeof(ScoreCacheEntry) == 16 && std::is_trivial_v<ScoreCacheEntry>);
static_assert(sizeof(EvalCacheEntry) == 16 && std::is_trivial_v<EvalCacheEntry>);

constexpr uint32_t EVAL_CACHE_SIZE = 0x20000;
constexpr uint32_t EVAL_CACHE_MASK = 0x1FFFF;
// 512 KB: small enough to stay in the processor's second-level cache beside the search's other data. A larger
// cache finds a few more positions but waits longer for memory on each probe (slower in time).
constexpr uint32_t SCORE_CACHE_SIZE = 0x8000;
constexpr uint32_t SCORE_CACHE_MASK = 0x7FFF;

// The evaluation's caches: the structure scores by StructureKey, and whole evaluations by the engine's score
// cache key, so that a position met again is not evaluated again. Either is absent when its memory could not be
// had; the evaluation then works without it.
class CEvalCache {
public:
    CEvalCache() = default;
    CEvalCache(const CEvalCache &) = delete;
    CEvalCache &operator=(const CEvalCache &) = delete;

    // Allocates both caches empty, their pages provided at once (every node reads them; a few MB).
    void Allocate();
    void Clear();
    void Free();

    // Structure-cache slots in use (EVAL_CACHE_SIZE; 0 without the cache) and the mask that picks one.
    uint32_t StructureSize() const { return structureSize; }
    uint32_t StructureMask() const { return structureMask; }
    // The slot for `key`; null without the cache.
    EvalCacheEntry *StructureSlot(StructureKey key) {
        return structure ? &structure[static_cast<uint32_t>(key) & structureMask] : nullptr;
    }
    bool HasScores() const { return scores != nullptr; }
    // The slot for `key`; only with the score cache.
    ScoreCacheEntry *ScoreSlot(uint64_t key) { return &scores[static_cast<uint32_t>(key) & SCORE_CACHE_MASK]; }
    // Starts loading the slots of a position.
    void Prefetch(StructureKey structureKey, uint64_t scoreKey) const {
        if (structure) __builtin_prefetch(&structure[static_cast<uint32_t>(structureKey) & structureMask]);
        if (scores) __builtin_prefetch(&scores[static_cast<uint32_t>(scoreKey) & SCORE_CACHE_MASK]);
    }

private:
    TablePointer<EvalCacheEntry> structure;
    TablePointer<ScoreCacheEntry> scores;
    uint32_t structureSize = 0;
    uint32_t structureMask = 0;
};

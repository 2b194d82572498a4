#pragma once

#include "engine/PageProvider.h"
#include "engine/Types.h"
#include "engine/ZeroedTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// One slot of a transposition table (16 bytes).
struct HashEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    // Bits 0-13 the best move; bits 16-31 the score as a signed 16-bit number.
    uint32_t moveScore;
    // Bits 0-14 remaining depth, bits 16-17 bound, bit 18 mate threat, bits 19-31 the generation of the search
    // that stored the entry (CHashTable::Generation).
    uint32_t depthFlags;
};
static_assert(sizeof(HashEntry) == 16 && std::is_trivial_v<HashEntry>);

constexpr uint32_t HASH_DEPTH_MASK = 0x7FFF;
constexpr uint32_t HASH_EXACT = 0x10000;
constexpr uint32_t HASH_LOWER_BOUND = 0x20000;
constexpr uint32_t HASH_UPPER_BOUND = 0x30000;
constexpr uint32_t HASH_BOUND_MASK = 0x30000;
constexpr uint32_t HASH_MATE_THREAT = 0x40000;
constexpr int HASH_GENERATION_SHIFT = 19;
constexpr uint32_t HASH_GENERATION_MASK = 0xFFF80000;
// The searches number their entries' generations 1 to this; 0 is older than any search.
constexpr uint32_t HASH_GENERATION_LIMIT = HASH_GENERATION_MASK >> HASH_GENERATION_SHIFT;
// A position's primary and secondary slot lie side by side.
constexpr std::size_t HASH_PAIR_BYTES = 2 * sizeof(HashEntry);
// Allocated behind each table and never addressed.
constexpr uint32_t HASH_SPARE_ENTRIES = 10;
// The largest hash size in MB that the engine allocates, whatever the settings ask for.
constexpr uint32_t HASH_SIZE_LIMIT_MB = 1024;

// The transposition tables of the search, one for each side to move. A position has a primary slot, chosen by
// its key, and the secondary slot beside it, which takes the entry that a store of another position pushes out
// of the primary one. Entries carry the generation of the search that stored them, so that a new search makes
// the earlier ones replaceable without a pass over the tables. The pages of large tables are provided on a thread
// of their own (CPageProvider), their first part at once: until every page is provided the tables in use are
// their provided front, which grows at the start of each search as the pages come (a change of size leaves the
// entries stored before out of reach).
class CHashTable {
public:
    // What a store did: nothing (a deeper entry of the current search holds the slot), filled an empty primary
    // slot, or replaced the entry there.
    enum StoreResult { NOT_STORED, STORED, REPLACED };

    CHashTable() = default;
    CHashTable(const CHashTable &) = delete;
    CHashTable &operator=(const CHashTable &) = delete;

    // Allocates the tables for `megabytes` (brought into 1..HASH_SIZE_LIMIT_MB and halved until the allocation
    // succeeds) and starts providing their pages; answers the size in MB, 0 when not even the smallest table
    // could be had (the table then stores and finds nothing).
    uint32_t Allocate(uint32_t megabytes);
    // Stops the page provision and frees the tables.
    void Free();
    // Waits until every page is provided, and takes the whole tables into use.
    void Wait() {
        pages.Wait();
        UseProvidedPages();
    }
    // Whether the page-providing thread still runs.
    bool Providing() const { return pages.Providing(); }
    // Passed to the page provider by the next Allocate (for tests).
    void SetPagesHook(CPageProvider::StepHook hook) { pagesHook = std::move(hook); }
    // Empties every provided slot; the generations start again.
    void Clear();
    // At the start of a search: the entries stored so far become entries of earlier searches, and the pages
    // provided meanwhile are taken into use.
    void Age();

    // Size in MB in use; 0 without tables.
    uint32_t Megabytes() const { return megabytes; }
    // Primary slots per table; 0 without tables.
    uint32_t Modulus() const { return modulus; }
    // Primary slots in use, from index 0: Modulus() once every page is provided, until then the largest number
    // one below a power of two within the provided front; 0 without tables.
    uint32_t ActiveModulus() const { return activeModulus; }
    // Primary slots, from index 0, whose pages are provided (with their secondary slots).
    uint32_t ReadyPairs() const {
        return static_cast<uint32_t>(std::min<std::size_t>(modulus, pages.ReadyBytes() / HASH_PAIR_BYTES));
    }
    // Whether every slot is in use.
    bool Ready() const { return modulus == 0 || ReadyPairs() == modulus; }
    // The generation of the current search's entries, 1 to GenerationLimit().
    uint32_t Generation() const { return generation; }
    uint32_t GenerationLimit() const { return generationLimit; }
    // After `limit` the tables are passed over once and numbering starts again at 1 (lower in tests).
    void SetGenerationLimit(uint32_t limit) { generationLimit = limit; }
    // Whether the entry was stored during the current search.
    bool IsCurrentSearchEntry(const HashEntry &entry) const {
        return entry.depthFlags >> HASH_GENERATION_SHIFT == generation;
    }

    // The primary slot's index of a position: the low 32 bits of its key modulo ActiveModulus().
    uint32_t Index(PositionKey key) const {
        const uint64_t low = static_cast<uint32_t>(key) * modulusInverse;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * activeModulus) >> 64);
    }
    // The primary or secondary slot of the position with `key` and `side` to move; null without tables.
    HashEntry *Slot(PositionKey key, int side, bool secondary) {
        if (activeModulus == 0) return nullptr;
        HashEntry *table = side == SIDE_RED ? redSlots : blackSlots;
        return &table[2 * static_cast<std::size_t>(Index(key)) + (secondary ? 1 : 0)];
    }
    const HashEntry *Slot(PositionKey key, int side, bool secondary) const {
        return const_cast<CHashTable *>(this)->Slot(key, side, secondary);
    }
    // Every slot of the table of `side`, primary and secondary by turns (2 x Modulus()); null without tables.
    const HashEntry *Slots(int side) const { return side == SIDE_RED ? redSlots : blackSlots; }
    // Starts loading the slots of a position.
    void Prefetch(PositionKey key, int side) const {
        if (activeModulus == 0) return;
        const HashEntry *table = side == SIDE_RED ? redSlots : blackSlots;
        __builtin_prefetch(&table[2 * static_cast<std::size_t>(Index(key))]);
    }

    // Stores an entry for the position; `score` as it is kept (mate scores as distances from the node).
    StoreResult Store(PositionKey key, int side, uint32_t bound, int depth, int score, MoveCode move, int mateThreat);
    // Sets the move of the position's primary slot, whatever it holds.
    void SetMove(PositionKey key, int side, MoveCode move);
    // The position's move: the primary slot's when it is the position's and has a move, else the secondary
    // slot's, else the primary slot's empty move; NO_MOVE when neither slot is the position's.
    MoveCode ProbeMove(PositionKey key, int side) const;

private:
    // Takes the pages provided so far into use (ActiveModulus).
    void UseProvidedPages();

    // Nothing was stored since the tables were allocated or cleared.
    bool empty = true;
    // No entry carries the current generation (the tables were cleared or aged and nothing stored since).
    bool aged = true;
    // Every entry's generation is at most this, so an entry of an earlier search has a smaller one.
    uint32_t generation = 1;
    uint32_t generationLimit = HASH_GENERATION_LIMIT;
    uint32_t modulus = 0;
    uint32_t activeModulus = 0;
    // 2^64 / activeModulus rounded up: the remainder by it as two multiplications (see Index).
    uint64_t modulusInverse = 0;
    uint32_t megabytes = 0;
    TablePointer<HashEntry> blackTable;
    TablePointer<HashEntry> redTable;
    // The slots of the tables from their first cache-line boundary on. A position's primary and secondary slot
    // are neighbours there (2 x index and 2 x index + 1), so that one cache line holds both.
    HashEntry *blackSlots = nullptr;
    HashEntry *redSlots = nullptr;
    // Declared after the tables, so that it is stopped before they are freed on destruction.
    CPageProvider pages;
    CPageProvider::StepHook pagesHook;
};

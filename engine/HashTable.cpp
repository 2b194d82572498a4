#include "engine/HashTable.h"

#include "platform/SystemMemory.h"

#include <bit>
#include <cstring>

namespace {

// The slots start at a cache-line boundary, and at a huge-page boundary when a table spans huge pages.
HashEntry *AlignedSlots(HashEntry *table, std::uintptr_t alignment) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(table);
    const std::uintptr_t aligned = (address + alignment - 1) & ~(alignment - 1);
    return table + (aligned - address) / sizeof(HashEntry);
}

bool KeyMatches(const HashEntry &entry, PositionKey key) {
    return entry.keyLow == static_cast<uint32_t>(key) && entry.keyHigh == static_cast<uint32_t>(key >> 32);
}

bool IsEmptySlot(const HashEntry &entry) {
    return entry.keyLow == 0 && entry.keyHigh == 0;
}

} // namespace

uint32_t CHashTable::Allocate(uint32_t size) {
    Free();
    size = std::clamp<uint32_t>(size, 1, HASH_SIZE_LIMIT_MB);
    for (; size >= 1; size /= 2) {
        uint64_t entries = static_cast<uint64_t>(size) << 20 >> 6;
        // Room to start the slots at the alignment's boundary.
        const std::uintptr_t alignment =
            entries * sizeof(HashEntry) >= kes::HUGE_PAGE_BYTES ? kes::HUGE_PAGE_BYTES : 64;
        const uint64_t alignmentEntries = alignment / sizeof(HashEntry);
        const uint64_t tableEntries = entries + HASH_SPARE_ENTRIES + alignmentEntries;
        blackTable = AllocateZeroed<HashEntry>(tableEntries);
        redTable = AllocateZeroed<HashEntry>(tableEntries);
        if (blackTable && redTable) {
            blackSlots = AlignedSlots(blackTable.get(), alignment);
            redSlots = AlignedSlots(redTable.get(), alignment);
            uint64_t half = entries / 2;
            modulus = static_cast<uint32_t>(half % 2 == 0 ? half - 1 : half);
            aged = true;
            empty = true;
            generation = 1;
            megabytes = size;
            pages.Start({blackSlots, redSlots}, static_cast<std::size_t>(modulus) * HASH_PAIR_BYTES, pagesHook);
            UseProvidedPages();
            return size;
        }
        blackTable.reset();
        redTable.reset();
    }
    return 0;
}

void CHashTable::Free() {
    pages.Stop();
    blackTable.reset();
    redTable.reset();
    blackSlots = nullptr;
    redSlots = nullptr;
    modulus = 0;
    activeModulus = 0;
    modulusInverse = 0;
    megabytes = 0;
}

void CHashTable::UseProvidedPages() {
    if (activeModulus == modulus) return;
    const uint32_t ready = ReadyPairs();
    // Sizes that double, so that the entries of earlier searches go out of reach a few times only.
    const uint32_t active = ready == modulus ? modulus : ready > 1 ? std::bit_floor(ready) - 1 : 0;
    if (active <= activeModulus) return;
    activeModulus = active;
    modulusInverse = UINT64_MAX / activeModulus + 1;
}

void CHashTable::Clear() {
    // Tables as they were allocated, or cleared, need no clearing (nor the time to touch every page).
    if (empty) return;
    // Both slots of every position, so that no entry survives a clear; nothing lies beyond the provided pages.
    const std::size_t count = static_cast<std::size_t>(ReadyPairs()) * 2;
    if (blackSlots) std::memset(blackSlots, 0, count * sizeof(HashEntry));
    if (redSlots) std::memset(redSlots, 0, count * sizeof(HashEntry));
    aged = true;
    empty = true;
    generation = 1;
}

void CHashTable::Age() {
    UseProvidedPages();
    if (aged) return;
    aged = true;
    if (generation < generationLimit) {
        ++generation;
        return;
    }
    // Out of generations: every entry becomes one of an earlier search, and the numbering starts again.
    generation = 1;
    const std::size_t count = static_cast<std::size_t>(ReadyPairs()) * 2;
    for (HashEntry *table : {blackSlots, redSlots}) {
        if (!table) continue;
        for (std::size_t i = 0; i < count; ++i)
            table[i].depthFlags &= ~HASH_GENERATION_MASK;
    }
}

CHashTable::StoreResult CHashTable::Store(PositionKey key, int side, uint32_t bound, int depth, int score,
                                          MoveCode move, int mateThreat) {
    HashEntry *primary = Slot(key, side, false);
    if (!primary) return NOT_STORED;
    const uint32_t stamp =
        generation << HASH_GENERATION_SHIFT | (static_cast<uint32_t>(std::max(depth, 0)) & HASH_DEPTH_MASK);
    StoreResult result = STORED;
    if (!IsEmptySlot(*primary)) {
        // Only a deeper entry of the current search blocks: one of an earlier search has a smaller generation.
        if ((primary->depthFlags & (HASH_GENERATION_MASK | HASH_DEPTH_MASK)) > stamp) return NOT_STORED;
        result = REPLACED;
        if (!KeyMatches(*primary, key)) primary[1] = *primary;
    }
    aged = false;
    empty = false;
    primary->keyLow = static_cast<uint32_t>(key);
    primary->keyHigh = static_cast<uint32_t>(key >> 32);
    primary->depthFlags = stamp | (bound & HASH_BOUND_MASK) | (mateThreat ? HASH_MATE_THREAT : 0);
    primary->moveScore = (move & MOVE_MASK) | static_cast<uint32_t>(static_cast<uint16_t>(score)) << 16;
    return result;
}

void CHashTable::SetMove(PositionKey key, int side, MoveCode move) {
    HashEntry *primary = Slot(key, side, false);
    if (!primary) return;
    primary->moveScore = (primary->moveScore & 0xFFFF0000u) | (move & 0xFFFF);
    empty = false;
}

MoveCode CHashTable::ProbeMove(PositionKey key, int side) const {
    const HashEntry *primary = Slot(key, side, false);
    if (!primary) return NO_MOVE;
    if (KeyMatches(*primary, key)) {
        MoveCode move = primary->moveScore & MOVE_MASK;
        if (move != 0 && move != NO_MOVE) return move;
    }
    const HashEntry *secondary = primary + 1;
    if (KeyMatches(*secondary, key)) return secondary->moveScore & MOVE_MASK;
    if (KeyMatches(*primary, key)) return primary->moveScore & MOVE_MASK;
    return NO_MOVE;
}

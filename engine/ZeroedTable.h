#pragma once

#include "platform/SystemMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>

// Frees a table allocated zero-filled with std::calloc (pages stay untouched until used).
struct FreeTable {
    void operator()(void *table) const { std::free(table); }
};
template <typename T> using TablePointer = std::unique_ptr<T[], FreeTable>;

// The engine's tables are read at random: large ones ask for huge pages (their pages stay untouched until used).
// Null when the memory could not be had.
template <typename T> TablePointer<T> AllocateZeroed(std::size_t count) {
    T *table = static_cast<T *>(std::calloc(count, sizeof(T)));
    if (table) kes::AdviseHugePages(table, count * sizeof(T));
    return TablePointer<T>(table);
}

// Has the system provide the pages of [memory, memory + bytes) now, so that later uses do not wait for it: each
// page gets a write that keeps its contents, so other threads may use the memory meanwhile. A first write faults
// its page in under the lock of the memory's own mapping only, which nothing else in the process waits for
// (asking the system for a range with madvise holds the lock of the whole address space until it is done).
inline void TouchPages(void *memory, std::size_t bytes) {
    constexpr std::size_t PAGE_BYTES = 4096; // the smallest page of the systems served
    auto *first = static_cast<unsigned char *>(memory);
    for (std::size_t offset = 0; offset < bytes; offset += PAGE_BYTES)
        std::atomic_ref<unsigned char>(first[offset]).fetch_or(0, std::memory_order_relaxed);
}

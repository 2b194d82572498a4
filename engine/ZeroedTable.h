#pragma once

#include "platform/SystemMemory.h"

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

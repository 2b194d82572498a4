#pragma once

#include <cstddef>
#include <cstdint>

namespace kes {

// Total physical memory of the machine in bytes; 0 when the system cannot say.
uint64_t TotalPhysicalMemory();

// The size of a huge page where the system can back memory with them on request (2 MB on Linux).
constexpr std::size_t HUGE_PAGE_BYTES = std::size_t(2) << 20;

// Asks the system to back the whole huge pages inside [memory, memory + bytes) with huge pages, so that random
// reads of a large table miss the address translation cache less often. Does nothing where the system has no
// such request; never changes the memory's contents.
void AdviseHugePages(void *memory, std::size_t bytes);

// Has the C library give every block of a megabyte or more back to the system as soon as it is freed, whichever
// thread frees it. By default glibc raises the size from which it maps blocks apart to that of the largest such block
// freed so far (up to 32 MB) and serves smaller ones from its heaps, where a freed block stays resident while memory
// above it is in use: a large database's indexes, lists and tables, made on workers and freed on the window's
// thread, left tens of megabytes resident after every Browse, merge or purge. A threshold that the user set in
// GLIBC_TUNABLES is left as it is. Call once at the start, before other threads run.
void ReturnLargeBlocksWhenFreed();

// Gives the memory that the C library holds free (freed by the program, kept for later allocations) back to the
// system, where the library can: after large transient work, so that the program's resident memory falls back to
// what it holds. Takes a few milliseconds.
void ReturnFreedMemory();

} // namespace kes

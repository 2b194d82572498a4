/*
 * Wraps the memory queries and allocator hints of Windows, Linux and glibc. Where the system lacks
 * a feature, the call does nothing or, for TotalPhysicalMemory, returns 0.
 */
#include "platform/SystemMemory.h"

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>

namespace kes {

uint64_t TotalPhysicalMemory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Page count times page size; if either is unknown, the result is 0.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
}

void AdviseHugePages(void *memory, std::size_t bytes) {
#ifdef __linux__
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(memory);
    // Start is rounded up and end rounded down to huge-page boundaries, so 5 MB from 0x1000
    // advises only 0x200000 to 0x400000, a single huge page.
    const std::uintptr_t start = (first + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    const std::uintptr_t end = (first + bytes) & ~(HUGE_PAGE_BYTES - 1);
    if (memory && end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

void ReturnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.mmap_threshold")) return;
    // Setting it also stops the library from raising it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace kes

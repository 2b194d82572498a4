#pragma once

// The few system calls the tests make themselves, in one form for POSIX and Windows.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <sys/stat.h>
#endif
#include <cstdint>

namespace kes::test {

// Sets a variable of the environment (for TZ, the C library reads it again).
inline void SetEnvironment(const char *name, const char *value) {
#ifdef _WIN32
    _putenv_s(name, value);
    _tzset();
#else
    setenv(name, value, 1);
    tzset();
#endif
}

// Files that are no regular file and that a read could wait on for ever or never finish: on POSIX a FIFO made at
// `fifo` and a device; on Windows (without FIFOs) the null device.
inline std::vector<std::filesystem::path> NoRegularFiles(const std::filesystem::path &fifo) {
#ifdef _WIN32
    (void)fifo;
    return {std::filesystem::path("NUL")};
#else
    std::filesystem::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) != 0) return {};
    return {fifo, std::filesystem::path("/dev/zero")};
#endif
}

// Which file a path names now (its inode; on Windows its file index): the same after a change in place, another
// after a replace. 0 when it cannot be looked at.
inline uint64_t FileIdentity(const std::filesystem::path &path) {
#ifdef _WIN32
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known ? (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
#else
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? uint64_t(status.st_ino) : 0;
#endif
}

} // namespace kes::test

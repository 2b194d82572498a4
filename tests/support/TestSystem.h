#pragma once

// The few system calls the tests make themselves, in one form for POSIX and Windows.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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

} // namespace kes::test

#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kes {

// The calls whose form differs between POSIX and Windows, in one form for the rest of the suite.

// A path named by the system's text (UTF-8 in a std::string) and back. On Windows a path is wide (UTF-16), and
// a std::string turned into a path directly is read byte by byte, so that a name with a Chinese player's name
// would name another file: every std::string that names a file becomes a path through PathFromUtf8. Elsewhere
// the bytes are the path as they stand.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8OfPath(const std::filesystem::path &path);

// std::fopen for a path of any name; "x" in the mode (made, never opened when the file exists) holds on Windows
// too. Null with errno set on failure.
std::FILE *OpenFile(const std::filesystem::path &path, const char *mode);

// The time of the last write (seconds since 1970) and the size of a file; false when it cannot be looked at.
bool FileTimeAndSize(const std::filesystem::path &path, int64_t &modified, uint64_t &size);

// The system's text for an error code of the Windows API (GetLastError), for messages; elsewhere strerror's.
std::string SystemErrorText(unsigned long code);

// The local time of a moment, thread-safe (localtime_r, localtime_s).
std::tm LocalTime(std::time_t when);

} // namespace kes

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kes {

// Reads a whole regular file. Fails with a message in `error` when it cannot be opened or read, is no regular
// file (a folder, a FIFO or a device is refused without waiting on it), or is larger than maxSize bytes (a
// guard against reading a huge foreign file into memory).
bool ReadFileBytes(const std::filesystem::path &path, std::vector<uint8_t> &bytes, std::string &error,
                   std::size_t maxSize = std::size_t(1) << 31);

// What a file's status says of its content: whether it exists, its size and when it was last written. Two
// stamps that differ tell that the file was written or replaced between them.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t modified = 0;
    bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const std::filesystem::path &path);

// Replaces a file as one step: the bytes go to a temporary file beside it, which is flushed to disk and
// then renamed over the old file. On failure the old file is left whole and the temporary one removed.
bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &error);

} // namespace kes

namespace kes {

// Reads at most maxSize bytes from the start of a regular file without ever blocking: a folder, a pipe, a
// device or a socket is refused (false, with a message) before anything is read.
bool ReadFilePrefix(const std::filesystem::path &path, std::size_t maxSize, std::vector<uint8_t> &bytes,
                    std::string &error);

} // namespace kes

namespace kes {

// The same for a file named in the system's text (UTF-8 in a std::string), as the database and the programs
// keep their file names: on Windows the name becomes a wide path through PathFromUtf8, not byte by byte.
bool ReadFileBytes(const std::string &path, std::vector<uint8_t> &bytes, std::string &error,
                   std::size_t maxSize = std::size_t(1) << 31);
FileStamp StampOf(const std::string &path);
bool ReadFilePrefix(const std::string &path, std::size_t maxSize, std::vector<uint8_t> &bytes, std::string &error);
bool WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes, std::string &error);

} // namespace kes

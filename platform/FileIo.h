#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

// Reads a whole regular file. Fails with a message in `error` when it cannot be opened or read, is no regular
// file (a folder, a FIFO or a device is refused without waiting on it), or is larger than maxSize bytes (a
// guard against reading a huge foreign file into memory).
bool ReadFileBytes(const std::filesystem::path &path, std::vector<uint8_t> &bytes, std::string &error,
                   std::size_t maxSize = std::size_t(1) << 31);
// The same a piece at a time, so that a large file is never held whole: `take` gets each piece in order with the
// file's size as its status gave it before the read (a file that changes meanwhile may give other pieces), and ends
// the read early by answering false (then false, with no error).
using FilePieces = std::function<bool(std::span<const uint8_t> piece, std::uintmax_t fileSize)>;
bool ReadFileInPieces(const std::filesystem::path &path, const FilePieces &take, std::string &error,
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

// The file that a replace of `path` writes, and whether it may: a symbolic link is followed (through every link
// of a chain) to the file it names, which is replaced beside itself while the link stays. A file that exists must
// be a regular file that may be written: one without any write permission in its mode (also for root), or one
// this user may not write, is read-only. `error` names the path given and says why it is refused.
struct ReplaceTarget {
    std::filesystem::path file;
    bool exists = false;
    bool readOnly = false;
    std::string error;
    bool Replaceable() const { return error.empty(); }
};
ReplaceTarget FindReplaceTarget(const std::filesystem::path &path);

// The temporary file that a replace of `path` writes beside it: its name, ".tmp", digits, "-", digits.
std::filesystem::path TemporaryBeside(const std::filesystem::path &path);
// Whether the file name `name` has that form for a file named `fileName`.
bool IsReplaceTemporary(std::string_view name, std::string_view fileName);
// Removes the temporary files beside `file` that replaces of it left when their program ended before the rename
// (killed, or the machine stopped): those of its name's form that no running replace holds. Anything else of
// that form (a link, a folder, a file this user cannot open) stays. The number removed.
int RemoveStaleTemporaries(const std::filesystem::path &file);

// Replaces a file as one step: the bytes go to a temporary file beside it, which is flushed to disk and
// then renamed over the old file. Temporaries that earlier replaces of the file left go first. The file replaced is
// FindReplaceTarget's: a link stays a link to the new content, and a read-only file or one that is no regular file is
// refused before anything is written. A replaced file keeps its permissions (and, where the system allows, its owner);
// a new one gets the usual permissions of a new file. On failure the old file is left whole and the temporary one
// removed.
bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &error);
// The same for bytes made a piece at a time: `produce` hands each piece to the sink, which answers false when it
// cannot be written; produce answers false when it did not hand all of them (nothing is replaced then).
using ByteSink = std::function<bool(std::span<const uint8_t> piece)>;
bool WriteFileAtomically(const std::filesystem::path &path, const std::function<bool(const ByteSink &sink)> &produce,
                         std::string &error);
// The last step of a replace written by its caller: `temp`, complete beside target.file, takes the old file's
// permissions and owner and is renamed over it (or becomes it). On failure `temp` is removed.
bool CommitReplacement(const std::filesystem::path &temp, const ReplaceTarget &target, std::string &error);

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
bool ReadFileInPieces(const std::string &path, const FilePieces &take, std::string &error,
                      std::size_t maxSize = std::size_t(1) << 31);
FileStamp StampOf(const std::string &path);
bool ReadFilePrefix(const std::string &path, std::size_t maxSize, std::vector<uint8_t> &bytes, std::string &error);
bool WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes, std::string &error);
bool WriteFileAtomically(const std::string &path, const std::function<bool(const ByteSink &sink)> &produce,
                         std::string &error);
// A name written out (a program's argument) is such a text too.
inline bool ReadFileBytes(const char *path, std::vector<uint8_t> &bytes, std::string &error,
                          std::size_t maxSize = std::size_t(1) << 31) {
    return ReadFileBytes(std::string(path), bytes, error, maxSize);
}
inline FileStamp StampOf(const char *path) {
    return StampOf(std::string(path));
}
inline bool ReadFilePrefix(const char *path, std::size_t maxSize, std::vector<uint8_t> &bytes, std::string &error) {
    return ReadFilePrefix(std::string(path), maxSize, bytes, error);
}
inline bool WriteFileAtomically(const char *path, std::span<const uint8_t> bytes, std::string &error) {
    return WriteFileAtomically(std::string(path), bytes, error);
}

} // namespace kes

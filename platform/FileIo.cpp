#include "platform/FileIo.h"

#include "platform/SystemCalls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>
#include "platform/WindowsApi.h"
#endif

namespace kes {

namespace {

struct FileCloser {
    void operator()(std::FILE *file) const {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool FlushToDisk(std::FILE *file) {
    if (std::fflush(file) != 0)
        return false;
#if defined(__unix__) || defined(__APPLE__)
    return ::fsync(::fileno(file)) == 0;
#elif defined(_WIN32)
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != 0;
#else
    return true;
#endif
}

} // namespace

std::filesystem::path TemporaryBeside(const std::filesystem::path &path) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(static_cast<unsigned long long>(stamp) % 1000000007ull) + "-" +
            std::to_string(counter.fetch_add(1));
    return temp;
}

bool IsReplaceTemporary(std::string_view name, std::string_view fileName) {
    if (name.size() <= fileName.size() + 4 || name.substr(0, fileName.size()) != fileName ||
        name.substr(fileName.size(), 4) != ".tmp")
        return false;
    const std::string_view rest = name.substr(fileName.size() + 4);
    const std::size_t dash = rest.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

FileStamp StampOf(const std::filesystem::path &path) {
    FileStamp stamp;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return stamp;
    stamp.exists = true;
    const auto size = std::filesystem::file_size(path, error);
    if (!error) stamp.size = size;
    const auto written = std::filesystem::last_write_time(path, error);
    if (!error) stamp.modified = static_cast<int64_t>(written.time_since_epoch().count());
    return stamp;
}

ReplaceTarget FindReplaceTarget(const std::filesystem::path &path) {
    namespace fs = std::filesystem;
    ReplaceTarget target;
    target.file = path;
    // A link's target is read relative to the link's folder; a chain longer than the system's own limit is a loop.
    for (int links = 0;; ++links) {
        std::error_code code;
        const fs::file_status status = fs::symlink_status(target.file, code);
        if (status.type() == fs::file_type::not_found) return target;
        if (code) {
            target.error = "Cannot look at " + Utf8OfPath(path) + ": " + code.message();
            return target;
        }
        if (!fs::is_symlink(status)) break;
        if (links == 40) {
            target.error = "Cannot replace " + Utf8OfPath(path) + ": too many levels of symbolic links";
            return target;
        }
        const fs::path next = fs::read_symlink(target.file, code);
        if (code) {
            target.error = "Cannot follow the link " + Utf8OfPath(path) + ": " + code.message();
            return target;
        }
        target.file = next.is_absolute() ? next : target.file.parent_path() / next;
    }
    target.exists = true;
    std::error_code code;
    const fs::file_status status = fs::status(target.file, code);
    if (code || !fs::is_regular_file(status)) {
        target.error = Utf8OfPath(path) + " is not a regular file";
        return target;
    }
    constexpr fs::perms WRITE = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    target.readOnly = (status.permissions() & WRITE) == fs::perms::none;
#if defined(__unix__) || defined(__APPLE__)
    target.readOnly =
        target.readOnly || (::access(target.file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
#endif
    if (target.readOnly) target.error = Utf8OfPath(path) + " is read-only";
    return target;
}

namespace {

// A new file of its own; while it replaces a file, readable by its owner alone until it takes that file's
// permissions, so the content of a private file is never open to others in between.
std::FILE *CreateTemporary(const std::filesystem::path &temp, bool replacing) {
#if defined(__unix__) || defined(__APPLE__)
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0) return nullptr;
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
#else
    (void)replacing;
    return OpenFile(temp, "wbx");
#endif
}

// The system's lock on a temporary file, held by its writer from the file's making until it is renamed (or
// removed), so that a temporary that no one holds is known to be left by a program that ended before its rename.
// The lock goes with its holder, also with a killed one.
class TemporaryHold {
public:
    TemporaryHold() = default;
    ~TemporaryHold() { Release(); }
    TemporaryHold(const TemporaryHold &) = delete;
    TemporaryHold &operator=(const TemporaryHold &) = delete;

    // Takes the lock on the new temporary `file` at `temp` through a descriptor of its own, which outlives the
    // file's closing. False when a cleaner took the file first (it removes it); true also where the system
    // keeps no such locks (there no cleaner removes a temporary either).
    bool Take(std::FILE *file, const std::filesystem::path &temp) {
        Release();
#if defined(__unix__) || defined(__APPLE__)
        fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool lost = errno == EWOULDBLOCK;
            Release();
            return !lost;
        }
        if (NamesDescriptor(temp, fd)) return true;
        Release();
        return false;
#else
        (void)file;
        (void)temp;
        return true;
#endif
    }
    void Release() {
#if defined(__unix__) || defined(__APPLE__)
        if (fd >= 0) ::close(fd);
        fd = -1;
#endif
    }

#if defined(__unix__) || defined(__APPLE__)
    // Whether `path` (not followed when a link) is the file open at `descriptor`.
    static bool NamesDescriptor(const std::filesystem::path &path, int descriptor) {
        struct stat open {};
        struct stat named {};
        return ::fstat(descriptor, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
               open.st_ino == named.st_ino;
    }
#endif

private:
#if defined(__unix__) || defined(__APPLE__)
    int fd = -1;
#endif
};

// Removes `temp` when it is a temporary that no writer holds: a regular file whose lock can be taken. A link, a
// folder or anything else of that name, and a file this user cannot open, stay.
bool RemoveIfStale(const std::filesystem::path &temp) {
#if defined(__unix__) || defined(__APPLE__)
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       TemporaryHold::NamesDescriptor(temp, fd);
    const bool removed = stale && ::unlink(temp.c_str()) == 0;
    ::close(fd);
    return removed;
#else
    // A temporary being written is open without leave to remove it; one written within the last hour may be
    // complete and waiting for its rename. A link or a folder of that name stays, however old.
    std::error_code code;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(temp, code)) || code) return false;
    const auto written = std::filesystem::last_write_time(temp, code);
    if (code || std::filesystem::file_time_type::clock::now() - written < std::chrono::hours(1)) return false;
    return std::filesystem::remove(temp, code);
#endif
}

// The replacement takes the old file's permissions, and its owner where the system lets it (root does; another
// user keeps his own files' owner anyway).
void KeepOwnerAndPermissions(const std::filesystem::path &temp, const std::filesystem::path &old) {
#if defined(__unix__) || defined(__APPLE__)
    struct stat info {};
    if (::stat(old.c_str(), &info) != 0) return;
    if (::chown(temp.c_str(), info.st_uid, info.st_gid) != 0) {
        // Not allowed: the replacement stays ours, with the old file's permissions.
    }
    ::chmod(temp.c_str(), info.st_mode & 07777);
#else
    std::error_code ignored;
    std::filesystem::permissions(temp, std::filesystem::status(old, ignored).permissions(),
                                 std::filesystem::perm_options::replace, ignored);
#endif
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &error) {
    return WriteFileAtomically(
        path, [bytes](const ByteSink &sink) { return bytes.empty() || sink(bytes); }, error);
}

bool WriteFileAtomically(const std::filesystem::path &path, const std::function<bool(const ByteSink &sink)> &produce,
                         std::string &error) {
    const ReplaceTarget target = FindReplaceTarget(path);
    if (!target.Replaceable()) {
        error = target.error;
        return false;
    }
    // What replaces of this file left when their program was killed goes first: it may take the room this one
    // needs.
    RemoveStaleTemporaries(target.file);
    std::filesystem::path temp;
    TemporaryHold hold;
    {
        FilePtr file;
        // A cleaner that took a new temporary before its writer could hold it removes it: the writer makes another.
        for (int attempt = 0; !file; ++attempt) {
            temp = TemporaryBeside(target.file);
            file.reset(CreateTemporary(temp, target.exists));
            if (!file) {
                error = "Cannot create " + Utf8OfPath(temp) + ": " + std::strerror(errno);
                return false;
            }
            if (!hold.Take(file.get(), temp)) {
                file.reset();
                if (attempt == 3) {
                    error = "Cannot create " + Utf8OfPath(temp) + ": another program removed it";
                    return false;
                }
            }
        }
        errno = 0;
        const bool written = produce([&file](std::span<const uint8_t> piece) {
            return piece.empty() || std::fwrite(piece.data(), 1, piece.size(), file.get()) == piece.size();
        });
        const bool flushed = written && FlushToDisk(file.get());
        const int code = errno;
        const bool closed = std::fclose(file.release()) == 0;
        if (!written || !flushed || !closed) {
            // The system's reason: a full disk is told apart from other failures.
            const int reason = code != 0 ? code : errno;
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            error = "Cannot write " + Utf8OfPath(path) + (reason != 0 ? std::string(": ") + std::strerror(reason) : "");
            return false;
        }
    }
    return CommitReplacement(temp, target, error);
}

int RemoveStaleTemporaries(const std::filesystem::path &file) {
    namespace fs = std::filesystem;
    const std::string fileName = Utf8OfPath(file.filename());
    if (fileName.empty()) return 0;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsReplaceTemporary(Utf8OfPath(it->path().filename()), fileName)) found.push_back(it->path());
    int removed = 0;
    for (const fs::path &temp : found)
        removed += RemoveIfStale(temp) ? 1 : 0;
    return removed;
}

bool CommitReplacement(const std::filesystem::path &temp, const ReplaceTarget &target, std::string &error) {
    if (target.exists) KeepOwnerAndPermissions(temp, target.file);
    std::error_code ec;
    std::filesystem::rename(temp, target.file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        error = "Cannot replace " + Utf8OfPath(target.file) + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace kes

namespace kes {

namespace {

enum class ReadLimit { Refuse, Truncate };

// Reads a regular file in pieces, at most maxSize bytes of it: a longer file is refused or cut there. A folder, a
// FIFO, a device or a socket is refused before anything is read, and opening never waits (a FIFO opened for reading
// would wait for a writer, a device may never end). `take` gets each piece with the file's size as its status said
// before the first one; it stops the read (false, no error) by answering false.
bool ReadRegularFilePieces(const std::filesystem::path &path, std::size_t maxSize, ReadLimit limit,
                           const FilePieces &take, std::string &error) {
    std::size_t total = 0;
    // The part of a piece within maxSize: false when the file is refused past it, or cut there.
    const auto within = [&](std::size_t &size, bool &last) {
        last = false;
        if (total + size <= maxSize) return true;
        if (limit == ReadLimit::Refuse) {
            error = Utf8OfPath(path) + " is too large";
            return false;
        }
        size = maxSize - total;
        last = true;
        return true;
    };
    // Pieces of up to a megabyte; a small file takes a small buffer.
    std::vector<uint8_t> buffer;
    const auto size = [&buffer](std::uintmax_t fileSize) {
        buffer.resize(std::size_t(std::clamp<std::uintmax_t>(fileSize + 1, 4096, std::uintmax_t(1) << 20)));
    };
#if defined(__unix__) || defined(__APPLE__)
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot open " + Utf8OfPath(path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = Utf8OfPath(path) + " is not a regular file";
        return false;
    }
    const std::uintmax_t fileSize = info.st_size > 0 ? std::uintmax_t(info.st_size) : 0;
    size(fileSize);
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            error = "Cannot read " + Utf8OfPath(path);
            return false;
        }
        if (got == 0) break;
        auto length = static_cast<std::size_t>(got);
        bool last = false;
        if (!within(length, last)) {
            ::close(fd);
            return false;
        }
        total += length;
        if (!take(std::span<const uint8_t>(buffer.data(), length), fileSize)) {
            ::close(fd);
            return false;
        }
        if (last) break;
    }
    ::close(fd);
#else
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = Utf8OfPath(path) + " is not a regular file";
        return false;
    }
    FilePtr file(OpenFile(path, "rb"));
    if (!file) {
        error = "Cannot open " + Utf8OfPath(path);
        return false;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    const std::uintmax_t fileSize = ec ? 0 : length;
    size(fileSize);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        bool last = false;
        if (!within(got, last)) return false;
        total += got;
        if (!take(std::span<const uint8_t>(buffer.data(), got), fileSize)) return false;
        if (last) break;
    }
    if (std::ferror(file.get())) {
        error = "Cannot read " + Utf8OfPath(path);
        return false;
    }
#endif
    return true;
}

// Reads a regular file whole, as ReadRegularFilePieces reads it.
bool ReadRegularFile(const std::filesystem::path &path, std::size_t maxSize, ReadLimit limit,
                     std::vector<uint8_t> &bytes, std::string &error) {
    std::vector<uint8_t> data;
    const bool read = ReadRegularFilePieces(
        path, maxSize, limit,
        [&](std::span<const uint8_t> piece, std::uintmax_t fileSize) {
            // Room for the whole file at once: a vector grown by doubling would hold up to twice its size while it
            // copies.
            if (data.empty()) data.reserve(std::size_t(std::min<std::uintmax_t>(maxSize, fileSize)));
            data.insert(data.end(), piece.begin(), piece.end());
            return true;
        },
        error);
    if (!read) return false;
    bytes = std::move(data);
    return true;
}

} // namespace

bool ReadFileBytes(const std::filesystem::path &path, std::vector<uint8_t> &bytes, std::string &error,
                   std::size_t maxSize) {
    return ReadRegularFile(path, maxSize, ReadLimit::Refuse, bytes, error);
}

bool ReadFileInPieces(const std::filesystem::path &path, const FilePieces &take, std::string &error,
                      std::size_t maxSize) {
    return ReadRegularFilePieces(path, maxSize, ReadLimit::Refuse, take, error);
}

bool ReadFilePrefix(const std::filesystem::path &path, std::size_t maxSize, std::vector<uint8_t> &bytes,
                    std::string &error) {
    bytes.clear();
    return ReadRegularFile(path, maxSize, ReadLimit::Truncate, bytes, error);
}

} // namespace kes

namespace kes {

bool ReadFileBytes(const std::string &path, std::vector<uint8_t> &bytes, std::string &error, std::size_t maxSize) {
    return ReadFileBytes(PathFromUtf8(path), bytes, error, maxSize);
}

bool ReadFileInPieces(const std::string &path, const FilePieces &take, std::string &error, std::size_t maxSize) {
    return ReadFileInPieces(PathFromUtf8(path), take, error, maxSize);
}

bool ReadFilePrefix(const std::string &path, std::size_t maxSize, std::vector<uint8_t> &bytes,
                    std::string &error) {
    return ReadFilePrefix(PathFromUtf8(path), maxSize, bytes, error);
}

FileStamp StampOf(const std::string &path) {
    return StampOf(PathFromUtf8(path));
}

bool WriteFileAtomically(const std::string &path, std::span<const uint8_t> bytes, std::string &error) {
    return WriteFileAtomically(PathFromUtf8(path), bytes, error);
}

bool WriteFileAtomically(const std::string &path, const std::function<bool(const ByteSink &sink)> &produce,
                         std::string &error) {
    return WriteFileAtomically(PathFromUtf8(path), produce, error);
}

} // namespace kes

#include "platform/FileIo.h"

#include "platform/SystemCalls.h"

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

std::filesystem::path TemporaryBeside(const std::filesystem::path &path) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(static_cast<unsigned long long>(stamp) % 1000000007ull) + "-" +
            std::to_string(counter.fetch_add(1));
    return temp;
}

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
    const std::filesystem::path temp = TemporaryBeside(target.file);
    {
        FilePtr file(CreateTemporary(temp, target.exists));
        if (!file) {
            error = "Cannot create " + Utf8OfPath(temp) + ": " + std::strerror(errno);
            return false;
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

// Reads a regular file, at most maxSize bytes of it: a longer file is refused or cut there. A folder, a FIFO,
// a device or a socket is refused before anything is read, and opening never waits (a FIFO opened for reading
// would wait for a writer, a device may never end).
bool ReadRegularFile(const std::filesystem::path &path, std::size_t maxSize, ReadLimit limit,
                     std::vector<uint8_t> &bytes, std::string &error) {
    std::vector<uint8_t> data;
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
    uint8_t buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            error = "Cannot read " + Utf8OfPath(path);
            return false;
        }
        if (got == 0) break;
        const auto size = static_cast<std::size_t>(got);
        if (data.size() + size > maxSize) {
            if (limit == ReadLimit::Refuse) {
                ::close(fd);
                error = Utf8OfPath(path) + " is too large";
                return false;
            }
            data.insert(data.end(), buffer, buffer + (maxSize - data.size()));
            break;
        }
        data.insert(data.end(), buffer, buffer + size);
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
    uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (data.size() + got > maxSize) {
            if (limit == ReadLimit::Refuse) {
                error = Utf8OfPath(path) + " is too large";
                return false;
            }
            data.insert(data.end(), buffer, buffer + (maxSize - data.size()));
            break;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    if (std::ferror(file.get())) {
        error = "Cannot read " + Utf8OfPath(path);
        return false;
    }
#endif
    bytes = std::move(data);
    return true;
}

} // namespace

bool ReadFileBytes(const std::filesystem::path &path, std::vector<uint8_t> &bytes, std::string &error,
                   std::size_t maxSize) {
    return ReadRegularFile(path, maxSize, ReadLimit::Refuse, bytes, error);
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

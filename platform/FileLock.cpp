#include "platform/FileLock.h"

#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <filesystem>
#include "platform/WindowsApi.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kes {

#ifdef _WIN32

namespace {

// The byte locked: far past the end of any file, so that the lock keeps no one from reading or writing it.
constexpr DWORD LOCK_OFFSET_HIGH = 0x7FFFFFFF;

} // namespace

FileLock::Result FileLock::TryAcquire(const std::string &lockPath, std::string &error) {
    if (held) return Result::Acquired;
    const std::wstring name = PathFromUtf8(lockPath).wstring();
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    bool created = false;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        file = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        created = file != INVALID_HANDLE_VALUE;
    }
    if (file == INVALID_HANDLE_VALUE) {
        error = "Cannot open " + lockPath + ": " + SystemErrorText(GetLastError());
        return Result::Failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        error = lockPath + " is not a regular file";
        return Result::Failed;
    }
    OVERLAPPED where{};
    where.OffsetHigh = LOCK_OFFSET_HIGH;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Result::Busy;
        error = "Cannot lock " + lockPath + ": " + SystemErrorText(code);
        return Result::Failed;
    }
    handle = file;
    path = lockPath;
    made = created;
    held = true;
    return Result::Acquired;
}

bool FileLock::Release() {
    if (!held) return false;
    bool removed = false;
    LARGE_INTEGER size{};
    // Removed while still held (it goes when the last handle closes), so that no one locks it in between. The
    // lock's own handle has no right to delete: one with it would keep every other program that does not share
    // deletion (most open files so) from opening the file while it is locked.
    if (made && GetFileSizeEx(static_cast<HANDLE>(handle), &size) && size.QuadPart == 0)
        removed = DeleteFileW(PathFromUtf8(path).c_str()) != 0;
    OVERLAPPED where{};
    where.OffsetHigh = LOCK_OFFSET_HIGH;
    UnlockFileEx(static_cast<HANDLE>(handle), 0, 1, 0, &where);
    CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
    held = false;
    made = false;
    return removed;
}

#else

namespace {

int OpenNoWait(const std::string &path, int flags, mode_t mode = 0) {
    int file = -1;
    do
        file = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    while (file < 0 && errno == EINTR);
    return file;
}

} // namespace

FileLock::Result FileLock::TryAcquire(const std::string &lockPath, std::string &error) {
    if (held) return Result::Acquired;
    // The file locked must be the one the path names when the lock is held: a file removed or replaced in
    // between is no lock, so the lock is taken again on the file named now.
    for (int attempt = 0; attempt < 16; ++attempt) {
        bool created = false;
        int file = OpenNoWait(lockPath, O_RDWR);
        // flock needs no write access: another user's file is locked for reading.
        if (file < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) file = OpenNoWait(lockPath, O_RDONLY);
        if (file < 0 && errno == ENOENT) {
            file = OpenNoWait(lockPath, O_RDWR | O_CREAT | O_EXCL, 0666);
            if (file < 0 && errno == EEXIST) continue;
            created = file >= 0;
        }
        if (file < 0) {
            error = "Cannot open " + lockPath + ": " + std::strerror(errno);
            return Result::Failed;
        }
        struct stat opened {};
        if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(file);
            error = lockPath + " is not a regular file";
            return Result::Failed;
        }
        int locked = 0;
        do
            locked = ::flock(file, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int code = errno;
            ::close(file);
            if (code == EWOULDBLOCK) return Result::Busy;
            error = "Cannot lock " + lockPath + ": " + std::strerror(code);
            return Result::Failed;
        }
        struct stat named {};
        if (::stat(lockPath.c_str(), &named) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
            fd = file;
            path = lockPath;
            made = created;
            held = true;
            return Result::Acquired;
        }
        ::close(file);
    }
    return Result::Busy;
}

bool FileLock::Release() {
    if (!held) return false;
    bool removed = false;
    // Removed while still held, so that no one locks it in between; one who opened it before finds it gone.
    struct stat opened {};
    struct stat named {};
    if (made && ::fstat(fd, &opened) == 0 && opened.st_size == 0 && ::stat(path.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    fd = -1;
    held = false;
    made = false;
    return removed;
}

#endif

} // namespace kes

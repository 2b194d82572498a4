#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <filesystem>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kes {

#ifdef _WIN32

FileLock::Result FileLock::TryAcquire(const std::string &lockPath, std::string &error) {
    if (held) return Result::Acquired;
    const std::wstring name = std::filesystem::path(lockPath).wstring();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "Cannot create " + lockPath + " (system error " + std::to_string(GetLastError()) + ")";
        return Result::Failed;
    }
    OVERLAPPED where{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Result::Busy;
        error = "Cannot lock " + lockPath + " (system error " + std::to_string(code) + ")";
        return Result::Failed;
    }
    handle = file;
    path = lockPath;
    held = true;
    return Result::Acquired;
}

void FileLock::Release() {
    if (!held) return;
    OVERLAPPED where{};
    UnlockFileEx(static_cast<HANDLE>(handle), 0, 1, 0, &where);
    CloseHandle(static_cast<HANDLE>(handle));
    // Fails while another program has the file open to wait for it; that one removes it later.
    DeleteFileW(std::filesystem::path(path).wstring().c_str());
    handle = nullptr;
    held = false;
}

#else

FileLock::Result FileLock::TryAcquire(const std::string &lockPath, std::string &error) {
    if (held) return Result::Acquired;
    // The holder removes the file before it lets go, so a file locked after it was removed is no lock: try
    // again on the file that the path names now.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int file = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (file < 0) {
            error = "Cannot create " + lockPath + ": " + std::strerror(errno);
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
        struct stat opened {};
        struct stat named {};
        if (::fstat(file, &opened) == 0 && ::stat(lockPath.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            fd = file;
            path = lockPath;
            held = true;
            return Result::Acquired;
        }
        ::close(file);
    }
    return Result::Busy;
}

void FileLock::Release() {
    if (!held) return;
    ::unlink(path.c_str());
    ::close(fd);
    fd = -1;
    held = false;
}

#endif

} // namespace kes

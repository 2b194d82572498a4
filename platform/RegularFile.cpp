/*
 * Wraps one open regular file, a HANDLE on Windows or a descriptor elsewhere, for positional reads
 * and writes that move no shared file pointer. Open refuses anything that is not a regular file,
 * so pipes, devices and FIFOs never reach the read and write calls. Every other call answers
 * failure while nothing is open. Moving hands the handle over and leaves the source closed, and
 * Open first closes any file already held.
 */
#include "platform/RegularFile.h"

#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kes {

bool RegularFile::Open(const std::string &path, Mode mode, std::string &error) {
    return Open(PathFromUtf8(path), mode, error);
}

RegularFile::RegularFile(RegularFile &&other) noexcept {
    *this = std::move(other);
}

#ifdef _WIN32

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept {
    if (this != &other) {
        Close();
        handle = std::exchange(other.handle, nullptr);
    }
    return *this;
}

bool RegularFile::Open(const std::filesystem::path &path, Mode mode, std::string &error) {
    Close();
    const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD disposition = mode == Mode::ReadWriteCreate ? OPEN_ALWAYS : OPEN_EXISTING;
    // Every sharing mode is granted, so other programs can still read, write, rename or delete the
    // file while it is open. ReadWriteCreate makes a missing file through OPEN_ALWAYS.
    HANDLE file = CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "Cannot open " + Utf8OfPath(path) + ": " + SystemErrorText(GetLastError());
        return false;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        error = Utf8OfPath(path) + " is not a regular file";
        return false;
    }
    handle = file;
    return true;
}

bool RegularFile::IsOpen() const {
    return handle != nullptr;
}

void RegularFile::Close() {
    if (handle) CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
}

int64_t RegularFile::ReadAt(uint64_t offset, void *out, std::size_t count) {
    if (!handle) return -1;
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset + done);
        where.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD got = 0;
        // ReadFile takes a 32-bit count, so a request is split into pieces of at most 1 GiB. A 3
        // GiB read takes three calls.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        if (!ReadFile(static_cast<HANDLE>(handle), static_cast<char *>(out) + done, want, &got, &where)) {
            // Reading at or past the end reports this error. The bytes read so far become the
            // answer, so a short count means end of file.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return static_cast<int64_t>(done);
}

bool RegularFile::WriteAt(uint64_t offset, const void *data, std::size_t count) {
    if (!handle) return false;
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset + done);
        where.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        // A write that stores nothing ends the loop as a failure rather than retrying forever.
        if (!WriteFile(static_cast<HANDLE>(handle), static_cast<const char *>(data) + done, want, &put, &where) ||
            put == 0)
            return false;
        done += put;
    }
    return true;
}

bool RegularFile::Size(uint64_t &size) const {
    LARGE_INTEGER length{};
    if (!handle || !GetFileSizeEx(static_cast<HANDLE>(handle), &length)) return false;
    size = static_cast<uint64_t>(length.QuadPart);
    return true;
}

bool RegularFile::Resize(uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    // Setting the end of file both shortens and lengthens the file.
    return handle && SetFileInformationByHandle(static_cast<HANDLE>(handle), FileEndOfFileInfo, &end, sizeof end);
}

#else

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

bool RegularFile::Open(const std::filesystem::path &path, Mode mode, std::string &error) {
    Close();
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    flags |= mode == Mode::Read ? O_RDONLY : O_RDWR;
    if (mode == Mode::ReadWriteCreate) flags |= O_CREAT;
    // Non-blocking, so that opening a FIFO does not wait for its other end; it is refused below.
    const int file = ::open(path.c_str(), flags, 0666);
    if (file < 0) {
        error = "Cannot open " + Utf8OfPath(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        error = Utf8OfPath(path) + " is not a regular file";
        // errno is set so that a caller reading it sees a reason for the refusal, not a value left
        // over from open or fstat.
        errno = EINVAL;
        return false;
    }
    fd = file;
    return true;
}

bool RegularFile::IsOpen() const {
    return fd >= 0;
}

void RegularFile::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int64_t RegularFile::ReadAt(uint64_t offset, void *out, std::size_t count) {
    if (fd < 0) return -1;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, static_cast<char *>(out) + done, count - done, off_t(offset + done));
        // A call interrupted by a signal is retried. pread may also return fewer bytes than asked,
        // and the loop continues from the new offset.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        // Zero means end of file: the answer is the count read so far, below count. -1 is kept for
        // errors only.
        if (got == 0) break;
        done += std::size_t(got);
    }
    return static_cast<int64_t>(done);
}

bool RegularFile::WriteAt(uint64_t offset, const void *data, std::size_t count) {
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(fd, static_cast<const char *>(data) + done, count - done, off_t(offset + done));
        if (put < 0 && errno == EINTR) continue;
        // A zero-byte write is treated as failure so the loop cannot spin.
        if (put <= 0) return false;
        done += std::size_t(put);
    }
    return true;
}

bool RegularFile::Size(uint64_t &size) const {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool RegularFile::Resize(uint64_t size) {
    int result = 0;
    do
        result = ::ftruncate(fd, off_t(size));
    while (result != 0 && errno == EINTR);
    return fd >= 0 && result == 0;
}

#endif

} // namespace kes

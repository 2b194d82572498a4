#pragma once

#include <string>

namespace kes {

// An advisory lock that only one holder at a time gets, across programs: an exclusive lock of the operating
// system on a file that stays where it is (a database's data file): flock on POSIX, LockFileEx on a byte far
// past the end on Windows, so that reading and writing the file stay free. The system drops it when its holder
// ends, even a killed one, so no stale lock can stay, and no lock file can be removed by hand from under its
// holder. A file that cannot be opened for writing (another user's) is locked through a descriptor opened for
// reading. A missing file is made, empty, and removed again on release while it is still empty; a FIFO or a
// device in its place is refused without waiting on it.
class FileLock {
public:
    enum class Result { Acquired, Busy, Failed };

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock on the file at `path` without waiting. Busy when another holder has it; Failed, with the
    // system's reason in `error`, when the file can be neither opened nor made, or is no regular file.
    Result TryAcquire(const std::string &path, std::string &error);
    // Lets go; true when it removed the empty file that TryAcquire made.
    bool Release();
    bool IsHeld() const { return held; }
    // Whether TryAcquire made the file (it did not exist).
    bool MadeFile() const { return made; }

private:
    bool held = false;
    bool made = false;
    std::string path;
#ifdef _WIN32
    void *handle = nullptr;
#else
    int fd = -1;
#endif
};

} // namespace kes

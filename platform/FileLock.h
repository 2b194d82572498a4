#pragma once

#include <string>

namespace kes {

// An advisory lock that only one holder at a time gets, across programs: an exclusive lock of the operating
// system on a small file (flock on POSIX, LockFileEx on Windows). The system drops it when its holder ends,
// even a killed one, so no stale lock can stay. The file is made when the lock is taken and removed again when
// it is released; a file left by a killed holder is taken over by the next one.
class FileLock {
public:
    enum class Result { Acquired, Busy, Failed };

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock on the file at `path` without waiting. Busy when another holder has it; Failed, with the
    // system's reason in `error`, when the file cannot be made or locked (a read-only folder).
    Result TryAcquire(const std::string &path, std::string &error);
    void Release();
    bool IsHeld() const { return held; }

private:
    bool held = false;
    std::string path;
#ifdef _WIN32
    void *handle = nullptr;
#else
    int fd = -1;
#endif
};

} // namespace kes

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kes {

// A regular file opened for reading, or for reading and writing, without ever waiting on it: a FIFO, a device, a
// folder or a socket is refused by a look at the file opened, not at the path before it is opened (another
// program could put a FIFO there in between). Reads and writes name their offset.
class RegularFile {
public:
    enum class Mode {
        Read,
        ReadWrite,
        // Made (empty) when it does not exist.
        ReadWriteCreate,
    };

    RegularFile() = default;
    ~RegularFile() { Close(); }
    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    // False, with the reason in `error`, when the file cannot be opened so or is no regular file.
    bool Open(const std::filesystem::path &path, Mode mode, std::string &error);
    // A file named in the system's text (UTF-8): on Windows a wide path through PathFromUtf8.
    bool Open(const std::string &path, Mode mode, std::string &error);
    bool Open(const char *path, Mode mode, std::string &error) { return Open(std::string(path), mode, error); }
    bool IsOpen() const;
    void Close();

    // Reads up to count bytes at offset: the number read (fewer at the end of the file), -1 on failure.
    int64_t ReadAt(uint64_t offset, void *out, std::size_t count);
    // Writes all count bytes at offset; false on failure, with errno set by the system.
    bool WriteAt(uint64_t offset, const void *data, std::size_t count);
    bool Size(uint64_t &size) const;
    bool Resize(uint64_t size);

#ifdef _WIN32
    void *Handle() const { return handle; }
#else
    int Descriptor() const { return fd; }
#endif

private:
#ifdef _WIN32
    void *handle = nullptr;
#else
    int fd = -1;
#endif
};

} // namespace kes

#include "platform/FileIo.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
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
#else
    return true;
#endif
}

} // namespace

bool ReadFileBytes(const std::filesystem::path &path, std::vector<uint8_t> &bytes, std::string &error,
                   std::size_t maxSize) {
    FilePtr file(std::fopen(path.string().c_str(), "rb"));
    if (!file) {
        error = "Cannot open " + path.string();
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (data.size() + got > maxSize) {
            error = path.string() + " is too large";
            return false;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    if (std::ferror(file.get())) {
        error = "Cannot read " + path.string();
        return false;
    }
    bytes = std::move(data);
    return true;
}

bool WriteFileAtomically(const std::filesystem::path &path, std::span<const uint8_t> bytes, std::string &error) {
    const std::filesystem::path temp = TemporaryBeside(path);
    {
        FilePtr file(std::fopen(temp.string().c_str(), "wbx"));
        if (!file) {
            error = "Cannot create " + temp.string();
            return false;
        }
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        const bool flushed = written && FlushToDisk(file.get());
        const bool closed = std::fclose(file.release()) == 0;
        if (!written || !flushed || !closed) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            error = "Cannot write " + path.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        error = "Cannot replace " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace kes

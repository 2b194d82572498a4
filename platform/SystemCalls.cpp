/*
 * Gives one form to system calls that differ between Windows and POSIX. On Windows, paths go
 * through UTF-16 conversions and the wide C library calls; elsewhere the bytes pass to the POSIX
 * calls unchanged. Each function stands alone, and none keeps state between calls.
 */
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include "platform/WindowsApi.h"
#else
#include <sys/stat.h>
#endif

namespace kes {

#ifdef _WIN32

namespace {

std::wstring WideOf(std::string_view text) {
    if (text.empty()) return {};
    // This first pass only measures, and it fails on invalid UTF-8, which sends the text to the
    // code-page fallback below.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length > 0) {
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
        return wide;
    }
    // Not UTF-8: the bytes are read in the code page of Windows' own 8-bit names.
    const int ansi = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // If that conversion fails too, the result is an empty path.
    std::wstring wide(static_cast<std::size_t>(ansi > 0 ? ansi : 0), L'\0');
    if (ansi > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), ansi);
    return wide;
}

} // namespace

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(WideOf(text));
}

std::string Utf8OfPath(const std::filesystem::path &path) {
    const std::wstring &wide = path.native();
    if (wide.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    // A failed conversion gives an empty string.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                            nullptr);
    return text;
}

std::FILE *OpenFile(const std::filesystem::path &path, const char *mode) {
    std::wstring wideMode;
    bool exclusive = false;
    // 'x' is taken out of the mode; the other characters become the wide mode for the stream.
    for (const char *c = mode; *c; ++c) {
        if (*c == 'x')
            exclusive = true;
        else
            wideMode += static_cast<wchar_t>(*c);
    }
    if (!exclusive) return _wfopen(path.c_str(), wideMode.c_str());
    // The C library of older Windows knows no "x": the file is made with O_EXCL, then opened as a stream.
    const int fd = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE *file = _wfdopen(fd, wideMode.c_str());
    // Closing the descriptor when no stream wraps it keeps it from leaking; the file that was made
    // stays.
    if (!file) _close(fd);
    return file;
}

bool FileTimeAndSize(const std::filesystem::path &path, int64_t &modified, uint64_t &size) {
    struct _stat64 status {};
    if (_wstat64(path.c_str(), &status) != 0) return false;
    // The 64-bit stat keeps times and sizes that need more than 32 bits.
    modified = status.st_mtime;
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

std::string SystemErrorText(unsigned long code) {
    char *text = nullptr;
    // The system allocates the buffer, which is freed below with LocalFree; a code it has no text
    // for gives "system error" and the number.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = length && text ? std::string(text, length) : "system error " + std::to_string(code);
    if (text) LocalFree(text);
    // Without its closing full stop: the messages it goes into end their own sentences.
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

#else

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(text);
}

std::string Utf8OfPath(const std::filesystem::path &path) {
    // On POSIX the native bytes are returned as they stand, UTF-8 or not.
    return path.string();
}

std::FILE *OpenFile(const std::filesystem::path &path, const char *mode) {
    return std::fopen(path.c_str(), mode);
}

bool FileTimeAndSize(const std::filesystem::path &path, int64_t &modified, uint64_t &size) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    modified = status.st_mtime;
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

std::string SystemErrorText(unsigned long code) {
    return std::strerror(static_cast<int>(code));
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

#endif

} // namespace kes

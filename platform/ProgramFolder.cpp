/*
 * Finds the executable's folder once, from GetModuleFileNameW on Windows or the /proc/self/exe
 * link elsewhere, and caches it in a function-local static. DataFilePath joins shipped data names
 * onto that folder, with the install folder as a second place to look.
 */
#include "platform/ProgramFolder.h"

#include "platform/SystemCalls.h"
#include "platform/WindowsApi.h"

#include <system_error>

namespace kes {

namespace {

std::string FindProgramFolder() {
    std::error_code ec;
#ifdef _WIN32
    std::filesystem::path exe;
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A length equal to the buffer size means the name was cut short, so it is dropped.
    if (length > 0 && length < name.size()) {
        name.resize(length);
        exe = name;
    }
    constexpr char SEPARATOR = '\\';
#else
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    constexpr char SEPARATOR = '/';
#endif
    if (ec || exe.empty())
        exe = std::filesystem::current_path(ec) / "program";
    std::string folder = Utf8OfPath(exe.parent_path());
    if (folder.empty() || folder.back() != SEPARATOR)
        folder += SEPARATOR;
    return folder;
}

} // namespace

const std::string &ProgramFolder() {
    static const std::string folder = FindProgramFolder();
    return folder;
}

std::filesystem::path DataFilePath(const std::string &name) {
    std::filesystem::path local = PathFromUtf8(ProgramFolder()) / PathFromUtf8(name);
    std::error_code ec;
    if (std::filesystem::exists(local, ec))
        return local;
#ifdef KES_DATA_INSTALL_DIR
    std::filesystem::path installed = std::filesystem::path(KES_DATA_INSTALL_DIR) / PathFromUtf8(name);
    if (std::filesystem::exists(installed, ec))
        return installed;
#endif
    return local;
}

} // namespace kes

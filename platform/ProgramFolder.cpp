#include "platform/ProgramFolder.h"

#include <system_error>

namespace kes {

namespace {

std::string FindProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        exe = std::filesystem::current_path(ec) / "program";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

const std::string &ProgramFolder() {
    static const std::string folder = FindProgramFolder();
    return folder;
}

std::filesystem::path DataFilePath(const std::string &name) {
    std::filesystem::path local = std::filesystem::path(ProgramFolder()) / name;
    std::error_code ec;
    if (std::filesystem::exists(local, ec))
        return local;
#ifdef KES_DATA_INSTALL_DIR
    std::filesystem::path installed = std::filesystem::path(KES_DATA_INSTALL_DIR) / name;
    if (std::filesystem::exists(installed, ec))
        return installed;
#endif
    return local;
}

} // namespace kes

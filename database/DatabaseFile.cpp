#include "database/DatabaseFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

int CDatabaseFile::SetPath(const std::string &newPath) {
    Close();
    path = newPath;
    state = FileExists(path) ? STATE_EXISTS : STATE_MISSING;
    return state == STATE_EXISTS ? 1 : 0;
}

int CDatabaseFile::Create() {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        state = 0;
        return 0;
    }
    return 1;
}

void CDatabaseFile::Close() {
    state = 0;
}

int CDatabaseFile::FileExists(const std::string &name) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::status(name, error)) ? 1 : 0;
}

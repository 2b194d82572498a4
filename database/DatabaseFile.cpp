#include "database/DatabaseFile.h"

#include "platform/RegularFile.h"
#include "platform/SystemCalls.h"

#include <filesystem>
#include <system_error>

int CDatabaseFile::SetPath(const std::string &newPath) {
    Close();
    path = newPath;
    state = FileExists(path) ? STATE_EXISTS : STATE_MISSING;
    return state == STATE_EXISTS ? 1 : 0;
}

int CDatabaseFile::Create() {
    // A FIFO or a device in the file's place is refused, not opened for writing (which would wait on it).
    kes::RegularFile file;
    std::string error;
    if (!file.Open(path, kes::RegularFile::Mode::ReadWriteCreate, error) || !file.Resize(0)) {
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
    return std::filesystem::exists(std::filesystem::status(kes::PathFromUtf8(name), error)) ? 1 : 0;
}

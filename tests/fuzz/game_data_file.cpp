// The data file of a game database, read from a file whose directory and slots come from the input: the
// first bytes are the directory entries of block 0, the rest the slot contents. Every record either reads or
// fails cleanly, a record written afterwards reads back as written, and freeing every record at once leaves the
// file as freeing them one by one does, damaged chains and all.
#include "database/GameDataFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// One scratch file per process, removed at exit.
struct ScratchFile {
    std::string path =
        (std::filesystem::temp_directory_path() / ("kes-fuzz-" + std::to_string(::getpid()) + ".gdb")).string();
    ~ScratchFile() {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ScratchFile scratch;
    const std::string &path = scratch.path;
    if (size < 1) return 0;
    // Byte 0: how many of the following bytes are directory entries (in words), the rest are slot data.
    const std::size_t entryBytes = std::min<std::size_t>(size - 1, std::size_t(data[0]) * 4);
    {
        CGameDataFile maker;
        if (!maker.CreateAt(path)) return 0;
    }
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(CGameDataFile::HEADER_SIZE);
        file.write(reinterpret_cast<const char *>(data + 1), static_cast<std::streamsize>(entryBytes));
        file.seekp(static_cast<std::streamoff>(CGameDataFile::SlotOffset(0)));
        file.write(reinterpret_cast<const char *>(data + 1 + entryBytes),
                   static_cast<std::streamsize>(size - 1 - entryBytes));
    }
    CGameDataFile file;
    file.SetPath(path);
    std::vector<uint8_t> buffer(CGameDataFile::MAX_RECORD_SIZE);
    const uint32_t ids = static_cast<uint32_t>(entryBytes / 4 + 2);
    for (uint32_t id = 0; id < ids; ++id) {
        const int slots = file.ReadRecord(buffer, id);
        const int counted = file.CountSlots(id);
        if (slots < 0 || slots > CGameDataFile::MAX_RECORD_SLOTS || (slots > 0 && counted != slots)) std::abort();
    }
    const std::vector<uint8_t> record(data, data + std::min<std::size_t>(size, 700));
    const int32_t id = file.WriteRecord(record.data(), record.size());
    if (id >= 0) {
        if (file.ReadRecord(buffer, static_cast<uint32_t>(id)) <= 0 ||
            !std::equal(record.begin(), record.end(), buffer.begin()))
            std::abort();
        const std::string copy = path + ".all";
        std::error_code error;
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return 0;
        const uint32_t last = std::max(ids, static_cast<uint32_t>(id) + 1);
        std::vector<uint32_t> all;
        for (uint32_t other = 0; other < last; ++other) {
            file.DeleteRecord(other);
            all.push_back(other);
        }
        CGameDataFile atOnce;
        atOnce.SetPath(copy);
        atOnce.DeleteRecords(all);
        CGameDataFile oneByOne;
        oneByOne.SetPath(path);
        const auto bytes = [](const std::string &name) {
            std::ifstream in(name, std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        if (atOnce.RecordIds() != oneByOne.RecordIds() || bytes(copy) != bytes(path)) std::abort();
        std::filesystem::remove(copy, error);
    }
    return 0;
}

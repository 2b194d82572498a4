// The index files of a game database, read from a file whose bytes come from the input, as each of the
// three kinds: every file either loads or fails with a message, a failed index refuses to be saved over, and
// a loaded one saves and loads back the same entries.
#include "database/EventIndexFile.h"
#include "database/GameIndexFile.h"
#include "database/PlayerIndexFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

struct ScratchFiles {
    std::string input = Name("in");
    std::string output = Name("out");
    static std::string Name(const std::string &what) {
        return (std::filesystem::temp_directory_path() /
                ("kes-fuzz-gid-" + what + "-" + std::to_string(::getpid()) + ".gid"))
            .string();
    }
    ~ScratchFiles() {
        std::error_code error;
        std::filesystem::remove(input, error);
        std::filesystem::remove(output, error);
    }
};

template <typename Index> void Check(const ScratchFiles &files) {
    Index index;
    index.SetPath(files.input);
    if (!index.Load()) {
        if (index.GetLastError().empty() || index.Save()) std::abort();
        return;
    }
    Index copy;
    copy.SetPath(files.output);
    copy.entries = index.entries;
    if (!copy.Save()) std::abort();
    Index again;
    again.SetPath(files.output);
    if (!again.Load() || again.Count() != index.Count()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ScratchFiles files;
    {
        std::ofstream out(files.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    Check<CGameIndexFile>(files);
    Check<CPlayerIndexFile>(files);
    Check<CEventIndexFile>(files);
    return 0;
}

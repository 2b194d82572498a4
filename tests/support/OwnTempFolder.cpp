// Every test program gets a temporary folder of its own (TMPDIR), removed when it ends: files of fixed names in
// the temporary folder are then never shared with tests running at the same time, with the same test of
// another build, or with another run of the whole suite on the same machine.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace {

class COwnTempFolder {
public:
    COwnTempFolder() {
        // A program that starts itself again (the GUI tests) keeps the folder made by its first start.
        const char *own = std::getenv("KES_TEST_OWN_TMPDIR");
        const char *current = std::getenv("TMPDIR");
        if (own && current && std::string(own) == current && std::filesystem::is_directory(own)) {
            folder = own;
            return;
        }
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "kes-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("kes tests: no temporary folder of their own");
            return;
        }
        folder = pattern;
        setenv("TMPDIR", pattern.c_str(), 1);
        setenv("KES_TEST_OWN_TMPDIR", pattern.c_str(), 1);
    }
    ~COwnTempFolder() {
        if (folder.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    COwnTempFolder(const COwnTempFolder &) = delete;
    COwnTempFolder &operator=(const COwnTempFolder &) = delete;

private:
    std::filesystem::path folder;
};

const COwnTempFolder ownTempFolder;

} // namespace

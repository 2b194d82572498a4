// Every test program gets a temporary folder of its own (TMPDIR), removed when it ends: files of fixed names in
// the temporary folder are then never shared with tests running at the same time, with the same test of
// another build, or with another run of the whole suite on the same machine.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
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
#ifdef _WIN32
        // No mkdtemp: a new folder of a random name, made by this program alone (create_directory fails on one
        // that exists). The temporary folder there is TMP's.
        std::string pattern;
        std::random_device random;
        for (int attempt = 0; attempt < 100 && pattern.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("kes-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error)) pattern = candidate.string();
        }
        if (pattern.empty()) {
            std::perror("kes tests: no temporary folder of their own");
            return;
        }
        _putenv_s("TMP", pattern.c_str());
        _putenv_s("TEMP", pattern.c_str());
        _putenv_s("TMPDIR", pattern.c_str());
        _putenv_s("KES_TEST_OWN_TMPDIR", pattern.c_str());
#else
        std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "kes-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("kes tests: no temporary folder of their own");
            return;
        }
        setenv("TMPDIR", pattern.c_str(), 1);
        setenv("KES_TEST_OWN_TMPDIR", pattern.c_str(), 1);
#endif
        folder = pattern;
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

// The lock on a database's data file, within one program: each FileLock opens the file anew, so a second holder
// is refused as a second program would be (flock and LockFileEx alike).
#include "platform/FileLock.h"
#include "platform/FileIo.h"
#include "platform/SystemCalls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kes-lock-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // A file in the folder, by its name in the system's text (UTF-8).
    std::string File(const std::string &name) const {
        const std::u8string base = folder.u8string();
        return std::string(base.begin(), base.end()) + static_cast<char>(fs::path::preferred_separator) + name;
    }
    static fs::path Native(const std::string &utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
    fs::path folder;
};

} // namespace

// Both an existing file and a missing one (made, then removed on release while empty), under a Chinese name.
TEST_F(FileLockTest, OneHolderAtATime) {
    for (const char *name : {"games.gdb", "\xe7\x8e\x8b.gdb"}) {
        for (const bool exists : {true, false}) {
            const std::string path = File(name);
            if (exists) std::ofstream(Native(path)) << "data";
            kes::FileLock first, second;
            std::string error;
            ASSERT_EQ(first.TryAcquire(path, error), kes::FileLock::Result::Acquired) << error;
            EXPECT_EQ(first.MadeFile(), !exists);
            EXPECT_TRUE(fs::is_regular_file(Native(path))) << name;
            EXPECT_EQ(second.TryAcquire(path, error), kes::FileLock::Result::Busy) << name;
            EXPECT_FALSE(second.IsHeld());
            // Reading the locked file stays free.
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(kes::ReadFileBytes(Native(path), bytes, error)) << error;
            EXPECT_EQ(first.Release(), !exists) << name;
            EXPECT_EQ(fs::exists(Native(path)), exists) << name;
            EXPECT_EQ(second.TryAcquire(path, error), kes::FileLock::Result::Acquired) << name << error;
            second.Release();
            fs::remove(Native(path));
        }
    }
}

// A made file that got content while held stays.
TEST_F(FileLockTest, MadeFileWrittenMeanwhileIsKept) {
    const std::string path = File("new.gdb");
    kes::FileLock lock;
    std::string error;
    ASSERT_EQ(lock.TryAcquire(path, error), kes::FileLock::Result::Acquired) << error;
    ASSERT_TRUE(lock.MadeFile());
    std::ofstream(Native(path), std::ios::binary) << "game";
    EXPECT_FALSE(lock.Release());
    EXPECT_EQ(fs::file_size(Native(path)), 4u);
}

// A folder in the file's place is no lock.
TEST_F(FileLockTest, FolderIsRefused) {
    const std::string path = File("folder.gdb");
    fs::create_directories(Native(path));
    kes::FileLock lock;
    std::string error;
    EXPECT_EQ(lock.TryAcquire(path, error), kes::FileLock::Result::Failed);
    EXPECT_FALSE(error.empty());
}

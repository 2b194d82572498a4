#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#endif

#include "tests/support/TestSystem.h"

using kes::BinaryReader;
using kes::BinaryWriter;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

} // namespace

TEST(BinaryReader, ReadsLittleEndianWords) {
    const auto bytes = Bytes({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF});
    BinaryReader in(bytes);
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    int16_t s = 0;
    EXPECT_TRUE(in.ReadU8(b) && in.ReadU16(w) && in.ReadU32(d) && in.ReadI16(s));
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(s, -2);
    EXPECT_TRUE(in.AtEnd());
}

TEST(BinaryReader, ReadPastTheEndFailsAndStaysFailed) {
    const auto bytes = Bytes({1, 2, 3});
    BinaryReader in(bytes);
    uint32_t d = 77;
    EXPECT_FALSE(in.ReadU32(d));
    EXPECT_EQ(d, 77u) << "a failed read leaves its output untouched";
    uint8_t b = 0;
    EXPECT_FALSE(in.ReadU8(b)) << "the reader stays failed after a short read";
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(BinaryReader, HugeCountsDoNotWrap) {
    const auto bytes = Bytes({1, 2, 3, 4});
    BinaryReader in(bytes);
    EXPECT_TRUE(in.Skip(2));
    EXPECT_FALSE(in.Skip(SIZE_MAX)) << "pos + count must not wrap around";
    BinaryReader again(bytes);
    EXPECT_FALSE(again.Seek(5));
}

TEST(BinaryReader, ZeroEndedStrings) {
    const auto bytes = Bytes({'a', 'b', 0, 'c', 0, 'd', 'e', 'f'});
    BinaryReader in(bytes);
    std::string s;
    EXPECT_TRUE(in.ReadZString(s));
    EXPECT_EQ(s, "ab");
    EXPECT_FALSE(in.ReadZString(s, 0)) << "the zero is not within the allowed length";
    BinaryReader more(bytes);
    EXPECT_TRUE(more.ReadZString(s) && more.ReadZString(s));
    EXPECT_EQ(s, "c");
    EXPECT_FALSE(more.ReadZString(s)) << "no zero before the end";
}

TEST(BinaryReader, FixedStringFieldStopsAtZeroOrWidth) {
    const auto bytes = Bytes({'x', 'y', 0, 'z', 'a', 'b', 'c', 'd'});
    BinaryReader in(bytes);
    std::string s;
    EXPECT_TRUE(in.ReadFixedString(s, 4));
    EXPECT_EQ(s, "xy");
    EXPECT_TRUE(in.ReadFixedString(s, 4));
    EXPECT_EQ(s, "abcd") << "a full field without a zero is read whole, not past it";
}

struct ArchiveCase {
    std::size_t length;
    std::size_t headerBytes;
};

class ArchiveStringForms : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveStringForms, RoundTripInTheShortestForm) {
    const ArchiveCase c = GetParam();
    std::string text(c.length, 'q');
    if (!text.empty())
        text.back() = 'z';
    BinaryWriter out;
    out.WriteArchiveString(text);
    ASSERT_EQ(out.Size(), c.headerBytes + c.length);
    BinaryReader in(out.Data());
    std::string back;
    ASSERT_TRUE(in.ReadArchiveString(back));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(in.AtEnd());
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveStringForms,
                         ::testing::Values(ArchiveCase{0, 1}, ArchiveCase{254, 1}, ArchiveCase{255, 3},
                                           ArchiveCase{0xFFFD, 3}, ArchiveCase{0xFFFE, 7}, ArchiveCase{70000, 7}),
                         [](const auto &info) { return "Length" + std::to_string(info.param.length); });

TEST(BinaryReader, TruncatedArchiveStringsFail) {
    const std::vector<std::vector<uint8_t>> cases = {
        {},                                              // no length byte
        {3, 'a', 'b'},                                   // byte length past the end
        {0xFF, 0x05},                                    // 16-bit length cut
        {0xFF, 0x00, 0x01, 'a'},                         // 16-bit length past the end
        {0xFF, 0xFF, 0xFF, 0x01, 0x00},                  // 32-bit length cut
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, // 4 GiB claimed, one byte there
    };
    for (const auto &bytes : cases) {
        BinaryReader in(bytes);
        std::string s = "unchanged";
        EXPECT_FALSE(in.ReadArchiveString(s)) << "case of " << bytes.size() << " bytes";
        EXPECT_EQ(s, "unchanged");
    }
}

TEST(BinaryWriter, FixedStringIsCutAndPadded) {
    BinaryWriter out;
    out.WriteFixedString("abcdef", 4);
    out.WriteFixedString("", 2);
    EXPECT_EQ(out.Data(), Bytes({'a', 'b', 'c', 0, 0, 0}));
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("kes-fileio-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
    const auto path = dir_ / "book.dat";
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(path, Bytes({1, 2, 3}), error)) << error;
    ASSERT_TRUE(kes::WriteFileAtomically(path, Bytes({9}), error)) << error;
    std::vector<uint8_t> back;
    ASSERT_TRUE(kes::ReadFileBytes(path, back, error)) << error;
    EXPECT_EQ(back, Bytes({9}));
    int files = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir_))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(AtomicWrite, FailureIsReportedAndKeepsTheOldFile) {
    const auto path = dir_ / "index.gid";
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(path, Bytes({5, 6}), error));
    EXPECT_FALSE(kes::WriteFileAtomically(dir_ / "no-such-folder" / "index.gid", Bytes({1}), error));
    EXPECT_FALSE(error.empty());
    // A folder in the way of the rename: the write fails and the folder is untouched.
    const auto blocked = dir_ / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(kes::WriteFileAtomically(blocked, Bytes({1}), error));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    std::vector<uint8_t> back;
    ASSERT_TRUE(kes::ReadFileBytes(path, back, error));
    EXPECT_EQ(back, Bytes({5, 6}));
    int files = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir_))
        ++files;
    EXPECT_EQ(files, 2) << "no temporary file is left behind";
}

TEST_F(AtomicWrite, ReadRefusesMissingAndOversizedFiles) {
    std::string error;
    std::vector<uint8_t> back = Bytes({42});
    EXPECT_FALSE(kes::ReadFileBytes(dir_ / "absent", back, error));
    EXPECT_EQ(back, Bytes({42}));
    ASSERT_TRUE(kes::WriteFileAtomically(dir_ / "big", std::vector<uint8_t>(100, 7), error));
    EXPECT_FALSE(kes::ReadFileBytes(dir_ / "big", back, error, 99));
    EXPECT_TRUE(kes::ReadFileBytes(dir_ / "big", back, error, 100));
    EXPECT_EQ(back.size(), 100u);
}

// What is no regular file is refused at once, before a read that could wait for ever (a FIFO without a writer)
// or never end (a device).
TEST_F(AtomicWrite, ReadsRefuseWhatIsNoRegularFile) {
    std::vector<std::filesystem::path> paths = kes::test::NoRegularFiles(dir_ / "game.ccf");
    ASSERT_FALSE(paths.empty());
    std::filesystem::create_directories(dir_ / "folder.gid");
    paths.push_back(dir_ / "folder.gid");
    for (const std::filesystem::path &path : paths) {
        std::string error;
        std::vector<uint8_t> back = Bytes({42});
        EXPECT_FALSE(kes::ReadFileBytes(path, back, error)) << path;
        EXPECT_EQ(back, Bytes({42})) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_FALSE(kes::ReadFilePrefix(path, 4096, back, error)) << path;
        EXPECT_TRUE(back.empty()) << path;
    }
}

// A file named in the system's text (UTF-8, as the database and the programs keep their names) with Chinese
// player names: written, stamped, read and opened under that name, not under its bytes read one by one.
TEST_F(AtomicWrite, Utf8NamesNameTheirFile) {
    const std::u8string folder = dir_.u8string();
    const std::string name = std::string(folder.begin(), folder.end()) +
                             static_cast<char>(std::filesystem::path::preferred_separator) +
                             "\xe7\x8e\x8b\xe5\x98\x89\xe8\x89\xaf-\xe8\xae\xb8\xe9\x93\xb6\xe5\xb7\x9d.ccf";
    const std::u8string u8name(name.begin(), name.end());
    const std::filesystem::path native(u8name);
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(name, Bytes({1, 2, 3}), error)) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(native));
    EXPECT_EQ(kes::StampOf(name).size, 3u);
    std::vector<uint8_t> back;
    ASSERT_TRUE(kes::ReadFileBytes(name, back, error)) << error;
    EXPECT_EQ(back, Bytes({1, 2, 3}));
    kes::RegularFile file;
    ASSERT_TRUE(file.Open(name, kes::RegularFile::Mode::ReadWrite, error)) << error;
    EXPECT_TRUE(file.WriteAt(3, "\x04", 1));
    file.Close();
    EXPECT_EQ(std::filesystem::file_size(native), 4u);
    EXPECT_EQ(std::filesystem::directory_iterator(dir_)->path(), native);
}

#ifndef _WIN32
// Links, modes and FIFOs are POSIX's (on Windows, read-only is the one that counts: below).
namespace {

unsigned ModeOf(const std::filesystem::path &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

int EntriesIn(const std::filesystem::path &folder) {
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

} // namespace

// A replace through a link (a relative one, an absolute one to it, one to a file not made yet) writes the file it
// names, beside it, and the links stay; a replaced file keeps its permissions.
TEST_F(AtomicWrite, ReplaceWritesThroughLinksAndKeepsPermissions) {
    namespace fs = std::filesystem;
    const fs::path real = dir_ / "real" / "book.dat";
    fs::create_directories(real.parent_path());
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(real, Bytes({1}), error)) << error;
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink("real/book.dat", dir_ / "relative");
    fs::create_symlink(dir_ / "relative", dir_ / "absolute");
    fs::create_symlink("real/new.dat", dir_ / "dangling");

    uint8_t content = 2;
    for (const fs::path &path : {dir_ / "absolute", dir_ / "relative", real}) {
        ASSERT_TRUE(kes::WriteFileAtomically(path, Bytes({content}), error)) << path << ": " << error;
        std::vector<uint8_t> back;
        ASSERT_TRUE(kes::ReadFileBytes(real, back, error));
        EXPECT_EQ(back, Bytes({content})) << path;
        EXPECT_TRUE(fs::is_symlink(dir_ / "relative") && fs::is_symlink(dir_ / "absolute")) << path;
        EXPECT_EQ(ModeOf(real), 0640u) << path;
        EXPECT_EQ(EntriesIn(real.parent_path()), 1) << "replaced beside the target, no temporary left";
        ++content;
    }
    ASSERT_TRUE(kes::WriteFileAtomically(dir_ / "dangling", Bytes({7}), error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "real" / "new.dat"));
    // A new file gets the permissions of any new file, not the private ones a replacement is written with.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir_ / "real" / "new.dat"), 0666u & ~unsigned(mask));
}

// What may not be replaced is refused before anything is written, with the path given named: a read-only file
// (also for root), one reached through a link, a FIFO, a folder behind a link, a loop of links.
TEST_F(AtomicWrite, ReplaceRefusesReadOnlyFilesAndWhatIsNoRegularFile) {
    namespace fs = std::filesystem;
    std::string error;
    const fs::path locked = dir_ / "locked.ccf";
    ASSERT_TRUE(kes::WriteFileAtomically(locked, Bytes({1, 2}), error));
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    fs::create_symlink("locked.ccf", dir_ / "to-locked");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir_ / "to-fifo");
    fs::create_directories(dir_ / "folder");
    fs::create_symlink("folder", dir_ / "to-folder");
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    const struct {
        fs::path path;
        const char *why;
    } cases[] = {
        {locked, "is read-only"},
        {dir_ / "to-locked", "is read-only"},
        {dir_ / "fifo", "not a regular"},
        {dir_ / "to-fifo", "not a regular"},
        {dir_ / "to-folder", "not a regular"},
        {dir_ / "loop-a", "links"},
    };
    const int entries = EntriesIn(dir_);
    for (const auto &c : cases) {
        error.clear();
        EXPECT_FALSE(kes::WriteFileAtomically(c.path, Bytes({9}), error)) << c.path;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        const kes::ReplaceTarget target = kes::FindReplaceTarget(c.path);
        EXPECT_FALSE(target.Replaceable()) << c.path;
        EXPECT_EQ(target.readOnly, std::string(c.why) == "is read-only") << c.path;
    }
    std::vector<uint8_t> back;
    ASSERT_TRUE(kes::ReadFileBytes(locked, back, error));
    EXPECT_EQ(back, Bytes({1, 2}));
    EXPECT_EQ(ModeOf(locked), 0444u);
    EXPECT_TRUE(fs::is_symlink(dir_ / "to-locked") && fs::is_symlink(dir_ / "to-folder"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_EQ(EntriesIn(dir_), entries) << "no temporary file is left behind";
}

// A save killed before its rename leaves its temporary beside the file ("book.dat.tmp123-0", as big as the file);
// the next replace of that file removes it. What is not a temporary of that file's replaces stays: another file's,
// other names, a link or a folder of that name, and a temporary that a running replace holds.
TEST_F(AtomicWrite, ReplaceRemovesItsOwnStaleTemporariesOnly) {
    namespace fs = std::filesystem;
    const fs::path book = dir_ / "book.dat";
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(book, Bytes({1}), error)) << error;
    const struct {
        const char *name;
        bool removed;
    } cases[] = {
        {"book.dat.tmp123456-0", true}, {"book.dat.tmp7-12", true},  {"book.dat.tmp-0", false},
        {"book.dat.tmp12-", false},     {"book.dat.tmp12", false},   {"book.dat.tmp1x-0", false},
        {"book.dat.tmp1-0.bak", false}, {"book.dat.tmp1-0x", false}, {"xbook.dat.tmp1-0", false},
        {"book.da.tmp1-0", false},      {"other.dat.tmp1-0", false}, {"book.dat.TMP1-0", false},
    };
    for (const auto &c : cases) {
        std::ofstream(dir_ / c.name, std::ios::binary) << "partial";
        ASSERT_TRUE(fs::exists(dir_ / c.name)) << c.name;
    }
    fs::create_directories(dir_ / "book.dat.tmp5-5");
    std::ofstream(dir_ / "elsewhere") << "keep";
    fs::create_symlink("elsewhere", dir_ / "book.dat.tmp6-6");
    // A replace in another program: it holds its temporary until the rename.
    const fs::path running = dir_ / "book.dat.tmp8-0";
    std::ofstream(running) << "being written";
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(kes::WriteFileAtomically(book, Bytes({2}), error)) << error;
    for (const auto &c : cases)
        EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir_ / "book.dat.tmp5-5"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "book.dat.tmp6-6"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "elsewhere"));
    EXPECT_TRUE(fs::exists(running)) << "a running replace keeps its temporary";
    ::close(held);
    // Once its program has ended, the next replace removes it.
    ASSERT_TRUE(kes::WriteFileAtomically(book, Bytes({3}), error)) << error;
    EXPECT_FALSE(fs::exists(running));
    std::vector<uint8_t> back;
    ASSERT_TRUE(kes::ReadFileBytes(book, back, error)) << error;
    EXPECT_EQ(back, Bytes({3}));
}

// Replaces of one file that run at once each remove what the others left, never what they are writing: every
// replace succeeds, and none leaves a temporary.
TEST_F(AtomicWrite, ReplacesAtOnceKeepEachOthersTemporaries) {
    const std::filesystem::path file = dir_ / "game.ccf";
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            const std::vector<uint8_t> bytes(4096, static_cast<uint8_t>(w));
            for (int i = 0; i < 40; ++i) {
                std::string error;
                if (!kes::WriteFileAtomically(file, bytes, error)) ++failures;
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(EntriesIn(dir_), 1);
}
#endif

// A read-only file is refused, left as it was, and no temporary file stays beside it.
TEST_F(AtomicWrite, ReplaceRefusesAReadOnlyFile) {
    namespace fs = std::filesystem;
    const fs::path file = dir_ / "locked.ccf";
    std::string error;
    ASSERT_TRUE(kes::WriteFileAtomically(file, Bytes({1, 2}), error)) << error;
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    EXPECT_FALSE(kes::WriteFileAtomically(file, Bytes({3}), error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    std::vector<uint8_t> back;
    ASSERT_TRUE(kes::ReadFileBytes(file, back, error)) << error;
    EXPECT_EQ(back, Bytes({1, 2}));
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

/*
 * Tests the tips file reader and writer and the tip book built on them. ReadTips takes a file's
 * bytes (the tag, then a tip count and length-prefixed tips) and fills a vector, or returns false
 * with an error text. WriteTips produces bytes that ReadTips reads back. CTipBook loads a tips
 * file by path, takes its position from the "Tip" section of a profile, and writes position and
 * start-up choice back to a profile.
 */
#include "app/model/TipsFile.h"

#include "platform/MemoryProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps the low byte of each int, so byte tables can be written as plain int literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

void Append(std::vector<uint8_t> &out, const std::vector<uint8_t> &more) { out.insert(out.end(), more.begin(), more.end()); }

// Tag 5797 little-endian.
const std::vector<uint8_t> TAG = Bytes({0xA5, 0x16, 0x00, 0x00});

// The expected outcome of one byte table; a failed read expects no tips at all.
struct TipsCase {
    const char *name;
    std::vector<uint8_t> bytes;
    bool ok;
    std::vector<std::string> tips;
};

} // namespace

TEST(TipsFile, ReaderTable) {
    auto file = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> out = TAG;
        Append(out, body);
        return out;
    };
    // A length byte of 0xFF escapes to a two-byte little-endian length: 0x2C, 0x01 gives 0x012C =
    // 300.
    std::vector<uint8_t> mid = Bytes({1, 0, 0xFF, 0x2C, 0x01}); // one tip of 300 bytes, 3-byte length
    mid.insert(mid.end(), 300, 'm');
    // A two-byte length of 0xFFFF escapes again, to a four-byte length, here 3.
    std::vector<uint8_t> longForm = Bytes({1, 0, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'}); // 7-byte length
    // A count of 0xFFFF escapes to a four-byte count, here 2.
    std::vector<uint8_t> bigCount = Bytes({0xFF, 0xFF, 2, 0, 0, 0, 1, 'x', 1, 'y'});              // 4-byte count
    // Every byte of the tip is present, so the failure comes from the length limit and not from a
    // cut file.
    std::vector<uint8_t> tooLong = Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0x01, 0x40, 0, 0});            // 16385 bytes
    tooLong.insert(tooLong.end(), TIP_MAX_LENGTH + 1, 't');

    const std::vector<TipsCase> cases = {
        {"short lengths", file(Bytes({2, 0, 3, 'o', 'n', 'e', 0})), true, {"one", ""}},
        {"3-byte length", file(mid), true, {std::string(300, 'm')}},
        {"7-byte length", file(longForm), true, {"abc"}},
        {"4-byte count", file(bigCount), true, {"x", "y"}},
        {"no tips", file(Bytes({0, 0})), true, {}},
        {"wrong tag", Bytes({0xA6, 0x16, 0, 0, 0, 0}), false, {}},
        {"empty file", {}, false, {}},
        {"cut in the count", Bytes({0xA5, 0x16, 0, 0, 1}), false, {}},
        {"cut in a tip", file(Bytes({1, 0, 5, 'a', 'b'})), false, {}},
        {"count beyond the bytes", file(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 'x'})), false, {}},
        {"length beyond the bytes", file(Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'})), false, {}},
        {"oversized tip", file(tooLong), false, {}},
    };
    for (const TipsCase &c : cases) {
        // The vector starts non-empty to show that a success replaces it and a failure leaves it
        // empty.
        std::vector<std::string> tips = {"stale"};
        std::string error;
        EXPECT_EQ(ReadTips(c.bytes, tips, error), c.ok) << c.name;
        EXPECT_EQ(tips, c.tips) << c.name;
        // An error text is given exactly when the read fails.
        EXPECT_EQ(error.empty(), c.ok) << c.name;
    }
}

TEST(TipsFile, WriterRoundTripsEveryLengthForm) {
    // 254 and 255 straddle the one-byte length and its 0xFF escape: 255 itself cannot be a
    // one-byte length.
    const std::vector<std::string> tips = {"", "short", std::string(254, 'a'), std::string(255, 'b'),
                                           std::string(TIP_MAX_LENGTH, 'c')};
    std::vector<std::string> back;
    std::string error;
    ASSERT_TRUE(ReadTips(WriteTips(tips), back, error)) << error;
    EXPECT_EQ(back, tips);
}

TEST(TipsFile, ShippedFileReads) {
    const fs::path shipped = fs::path(KES_SOURCE_DIR) / "resources/data" / TIPS_FILE_NAME;
    std::ifstream in(shipped, std::ios::binary);
    ASSERT_TRUE(in) << shipped;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> tips;
    std::string error;
    ASSERT_TRUE(ReadTips(bytes, tips, error)) << error;
    // The file shipped with the sources must be readable and hold at least ten tips.
    EXPECT_GE(tips.size(), 10u);
}

TEST(TipBook, IndexWrapsAndAdvancesAndTheSettingsRoundTrip) {
    // The process id keeps test runs that share the temporary folder from writing one file.
    const fs::path file = fs::temp_directory_path() / ("kes-tips-" + std::to_string(::getpid()) + ".tip");
    {
        const std::vector<uint8_t> bytes = WriteTips({"first", "second", "third"});
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    struct Case {
        int filePos;
        const char *tip;
        int next;
    };
    // A stored position beyond the three tips, or negative, shows the first tip. NextIndex does
    // not wrap: position 2 gives 3.
    for (const Case &c : {Case{0, "first", 1}, Case{2, "third", 3}, Case{3, "first", 1}, Case{99, "first", 1},
                          Case{-5, "first", 1}}) {
        kes::MemoryProfile profile;
        profile.WriteInt("Tip", "FilePos", c.filePos);
        CTipBook book(profile, file);
        EXPECT_TRUE(book.IsUsable());
        EXPECT_EQ(book.CurrentTip(), c.tip) << "FilePos " << c.filePos;
        EXPECT_EQ(book.NextIndex(), c.next) << "FilePos " << c.filePos;
    }
    kes::MemoryProfile profile;
    profile.WriteInt("Tip", "FilePos", 2);
    CTipBook book(profile, file);
    book.NextTip(); // wraps after the last
    EXPECT_EQ(book.CurrentTip(), "first");
    book.StorePosition(profile);
    // The stored position is the index after the current tip: first is 0, so 1 is written.
    EXPECT_EQ(profile.GetInt("Tip", "FilePos", -1), 1);
    EXPECT_TRUE(book.ShowAtStartUp());
    CTipBook::StoreShowAtStartUp(profile, false);
    // StartUp holds 1 when the tips are not to be shown at start-up.
    EXPECT_EQ(profile.GetInt("Tip", "StartUp", -1), 1);
    EXPECT_FALSE(CTipBook(profile, file).ShowAtStartUp());
    fs::remove(file);
}

TEST(TipBook, AMissingOrForeignFileIsUnusableAndKeepsThePosition) {
    const fs::path foreign = fs::temp_directory_path() / ("kes-tips-foreign-" + std::to_string(::getpid()));
    std::ofstream(foreign) << "not a tips file";
    // A missing path, a file without the tag, and a folder.
    for (const fs::path &file : {fs::path("/nonexistent/KestoTip.tip"), foreign, fs::temp_directory_path()}) {
        kes::MemoryProfile profile;
        profile.WriteInt("Tip", "FilePos", 7);
        CTipBook book(profile, file);
        EXPECT_FALSE(book.IsUsable()) << file;
        EXPECT_EQ(book.CurrentTip(), TIPS_MISSING_TEXT);
        book.NextTip();
        book.StorePosition(profile);
        // Stepping and storing on an unusable book leave the stored position as it was.
        EXPECT_EQ(profile.GetInt("Tip", "FilePos", -1), 7);
    }
    fs::remove(foreign);
}

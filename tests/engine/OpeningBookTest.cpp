/*
 * Checks COpeningBook against byte images that BookImage builds with kes::BinaryWriter. Each image
 * is a 16-byte header (magic, version, claimed entry count, a zero word), then 240 bytes of header
 * text, then 10-byte entries of low key word, high key word and 16-bit flags. Read, Write, Find
 * and FindIndex run on images held in memory. Load and SetFlags run through the OpeningBookFile
 * fixture, so the bytes SetFlags writes back can be compared with the file. The last tests load
 * the book in the program folder and check the ordering rules of SetEntries.
 */
#include "engine/OpeningBook.h"

#include "engine/Types.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One entry in the order BookImage writes it: low key word, high key word, then the flags, 4 + 4 +
// 2 = 10 bytes.
struct RawEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    uint16_t flags;
};

// A book file image; count is what the header claims.
std::vector<uint8_t> BookImage(const std::vector<RawEntry> &entries, uint32_t count, uint32_t magic = 0x00600379) {
    // Entries start at offset 256: four 4-byte header words, then the text padded to 240 bytes.
    kes::BinaryWriter w;
    w.WriteU32(magic);
    w.WriteU32(1);
    w.WriteU32(count);
    w.WriteU32(0);
    w.WriteFixedString("A test book's own header text, 43 letters.", 240);
    // Entries are written in the given order with no sorting, so unsorted or duplicate lists reach
    // Read unchanged.
    for (const RawEntry &e : entries) {
        w.WriteU32(e.keyLow);
        w.WriteU32(e.keyHigh);
        w.WriteU16(e.flags);
    }
    return w.Take();
}

// The header count matches the entries, e.g. 5 for SORTED, giving 256 + 5 x 10 = 306 bytes.
std::vector<uint8_t> BookImage(const std::vector<RawEntry> &entries) {
    return BookImage(entries, static_cast<uint32_t>(entries.size()));
}

// Sorted: negative high words first.
const std::vector<RawEntry> SORTED = {
    {0x1220BD02, 0xE89178E9, 0x0001}, // high word negative
    {0x00000005, 0xFFFFFFFF, 0x0002}, {0x00000001, 0x00000000, 0x0003},
    {0x00000002, 0x00000000, 0x5A01}, {0x8C53214B, 0x747A1E41, 0x0001},
};

// Each test gets an empty folder under the temporary directory, named after the test and removed
// afterwards, so the file and folder checks see only that test's files.
class OpeningBookFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kes-book-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing first drops whatever an interrupted earlier run left there; the later checks
        // that the folder holds exactly one file depend on this.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path WriteFile(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::filesystem::path file = folder / name;
        // The unnamed stream is destroyed at the end of this statement, which closes and flushes
        // the file before the path is returned and loaded.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        return file;
    }

    std::filesystem::path folder;
};

TEST(OpeningBookRead, MalformedFilesGiveTheEntriesTheyHoldOrNone) {
    std::vector<uint8_t> shortHeader = BookImage({});
    // 255 bytes: one short of the 256-byte header of an empty book.
    shortHeader.pop_back();
    std::vector<uint8_t> truncatedEntry = BookImage(SORTED);
    // Cutting 3 bytes leaves 7 of the fifth entry's 10, so 4 whole entries remain.
    truncatedEntry.resize(truncatedEntry.size() - 3);
    std::vector<uint8_t> trailingBytes = BookImage(SORTED);
    // 11 extra bytes beyond the 5 counted entries, enough for one more whole entry plus a stray
    // byte; Read must still keep 5.
    trailingBytes.insert(trailingBytes.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    std::vector<RawEntry> unsorted = SORTED;
    // Swapping entries 1 and 2 puts high word 0 before high word -1, which breaks the order.
    std::swap(unsorted[1], unsorted[2]);
    std::vector<RawEntry> duplicate = SORTED;
    // Entry 2 becomes a copy of entry 3, so the key low 2, high 0 appears twice.
    duplicate[2] = duplicate[3];

    // ok is Read's result and also whether error stays empty; count is the number of entries kept.
    // When the claimed count and the file disagree, the smaller of the claimed count and the whole
    // entries present is kept: claimed 9 over 5 gives 5, and claimed 2 gives 2. A foreign magic, a
    // short header, disorder or a repeated key give 0.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool ok;
        int count;
    } cases[] = {
        {"empty file", {}, false, 0},
        {"shorter than the header", shortHeader, false, 0},
        {"foreign magic", BookImage(SORTED, 5, 0x00600378), false, 0},
        {"count 0 with entries behind it", BookImage(SORTED, 0), true, 0},
        {"whole book", BookImage(SORTED), true, 5},
        {"count above the entries present", BookImage(SORTED, 9), true, 5},
        {"huge count", BookImage(SORTED, 0xFFFFFFFF), true, 5},
        {"last entry cut short", truncatedEntry, true, 4},
        {"bytes behind the counted entries", trailingBytes, true, 5},
        {"count below the entries present", BookImage(SORTED, 2), true, 2},
        {"entries out of order", BookImage(unsorted), false, 0},
        {"a key twice", BookImage(duplicate), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        COpeningBook book;
        // The book starts with one entry, so a failed Read has to be seen to empty it rather than
        // keep the old contents.
        ASSERT_TRUE(book.SetEntries({{1, 2, 3}}));
        std::string error;
        EXPECT_EQ(book.Read(c.bytes, error), c.ok);
        // A successful Read must leave error empty and a failed one must fill it; the message is
        // printed when this does not hold.
        EXPECT_EQ(error.empty(), c.ok) << error;
        EXPECT_EQ(book.GetCount(), c.count);
        // The written image always states the count it holds.
        const std::vector<uint8_t> image = book.Write();
        // Write restates the header with the count actually held: 256 header bytes plus 10 per
        // entry, e.g. 306 for 5 entries.
        ASSERT_EQ(image.size(), 256u + 10u * c.count);
        // Bytes 8 to 11 are the count word, put together little-endian as the writer stores it
        // (compare the magic bytes in NewBookHasMagicVersionAndText).
        EXPECT_EQ(image[8] | image[9] << 8 | image[10] << 16 | image[11] << 24, c.count);
    }
}

// When the header count matches the entries, reading and writing again gives the identical bytes,
// header text included.
TEST(OpeningBookRead, RoundTripKeepsHeaderTextAndEntries) {
    const std::vector<uint8_t> image = BookImage(SORTED);
    COpeningBook book;
    std::string error;
    ASSERT_TRUE(book.Read(image, error)) << error;
    EXPECT_EQ(book.Write(), image);

    // A claimed count of 9 over 5 entries reads as 5 and writes back with count 5, so the output
    // equals the matching image.
    std::vector<uint8_t> cut = BookImage(SORTED, 9);
    ASSERT_TRUE(book.Read(cut, error));
    EXPECT_EQ(book.Write(), image);
}

TEST(OpeningBookRead, NewBookHasMagicVersionAndText) {
    // A default-constructed book writes a bare 256-byte header with no entries.
    const std::vector<uint8_t> image = COpeningBook().Write();
    ASSERT_EQ(image.size(), 256u);
    // The magic in little-endian byte order, version 1, count 0 and a zero word.
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 16),
              std::vector<uint8_t>({0x79, 0x03, 0x60, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The text starts at offset 16 and is read up to its zero terminator.
    const std::string text(reinterpret_cast<const char *>(image.data()) + 16);
    EXPECT_EQ(text.size(), 43u);
    // After 43 letters the terminator sits at offset 59, and the rest of the 240-byte field must
    // be zero.
    for (std::size_t i = 16 + 44; i < 256; ++i)
        EXPECT_EQ(image[i], 0) << i;
}

// SORTED orders keys by the high word taken as signed, then by the low word: high words 0xE89178E9
// and 0xFFFFFFFF are negative and come first. The side bits in the flags decide whether a present
// key answers. Here 0x0001 and 0x5A01 answer only red, 0x0002 only black, and 0x0003 both.
TEST(OpeningBookFind, BisectionWithSignedHighWordsAndSideBits) {
    COpeningBook book;
    std::string error;
    ASSERT_TRUE(book.Read(BookImage(SORTED), error));
    struct Case {
        uint32_t low, high;
        int side;
        int index;
    } cases[] = {
        {0x1220BD02, 0xE89178E9, SIDE_RED, 0},   {0x1220BD02, 0xE89178E9, SIDE_BLACK, -1},
        {0x00000005, 0xFFFFFFFF, SIDE_BLACK, 1}, {0x00000005, 0xFFFFFFFF, SIDE_RED, -1},
        {0x00000001, 0x00000000, SIDE_RED, 2},   {0x00000001, 0x00000000, SIDE_BLACK, 2},
        {0x00000002, 0x00000000, SIDE_RED, 3},   {0x00000002, 0x00000000, SIDE_BLACK, -1},
        {0x8C53214B, 0x747A1E41, SIDE_RED, 4},   {0x8C53214B, 0x747A1E42, SIDE_RED, -1},
        {0x00000003, 0x00000000, SIDE_RED, -1},  {0x00000000, 0x80000000, SIDE_RED, -1},
        {0xFFFFFFFF, 0x7FFFFFFF, SIDE_RED, -1},
    };
    // Find returns the entry's index when the key is present and its flags admit the side,
    // otherwise -1. A key one off in the high word, or high words 0x80000000 and 0x7FFFFFFF at the
    // ends of the signed range, are absent.
    for (const Case &c : cases)
        EXPECT_EQ(book.Find(c.low, c.high, c.side), c.index) << std::hex << c.high << ' ' << c.low << ' ' << c.side;

    // FindIndex returns 1 with the entry's index when the key exists, whatever its side bits.
    // Otherwise it returns 0 with the index where the key would be inserted to keep the order.
    struct Insert {
        uint32_t low, high;
        int found, index;
    } inserts[] = {
        {0, 0x80000000, 0, 0}, {0x1220BD02, 0xE89178E9, 1, 0}, {0, 0, 0, 2}, {2, 0, 1, 3},
        {3, 0, 0, 4},          {0xFFFFFFFF, 0x7FFFFFFF, 0, 5},
    };
    for (const Insert &c : inserts) {
        // The output starts at -7 so that an index left unwritten would show.
        int index = -7;
        // For example, high 0x80000000 sorts before every entry (index 0), low 0 high 0 goes just
        // before low 1 (index 2), and high 0x7FFFFFFF goes after all five (index 5).
        EXPECT_EQ(book.FindIndex(c.low, c.high, index), c.found);
        EXPECT_EQ(index, c.index);
    }

    // An empty book finds nothing and places any key at index 0; GetEntry at an index it does not
    // hold gives flags 0.
    COpeningBook empty;
    int index = -7;
    EXPECT_EQ(empty.Find(0, 0, SIDE_RED), -1);
    EXPECT_EQ(empty.FindIndex(0, 0, index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(empty.GetEntry(0).flags, 0);
}

TEST_F(OpeningBookFile, MarksAreWrittenBackToTheFile) {
    const std::vector<uint8_t> image = BookImage(SORTED);
    const std::filesystem::path file = WriteFile("Opening.dat", image);
    COpeningBook book;
    std::string error;
    ASSERT_EQ(book.Load(file, error), 1) << error;

    // 3 << 2 | 5 << 5 is 0xAC. It replaces bits 2 to 7 of 0x5A01 and keeps the rest, giving
    // 0x5AAD. The return 1 means the key was found and the file rewritten.
    ASSERT_EQ(book.SetFlags(0x00000002, 0x00000000, 3 << 2 | 5 << 5, error), 1) << error;
    EXPECT_EQ(book.GetFlags(3), 0x5AAD);

    // Only the entry's flags changed on disk: header text, count and every other byte stay.
    std::vector<uint8_t> expected = image;
    // Entry 3 starts at 256 + 3 x 10, and its flags follow its two 4-byte key words at offset 8.
    // Only their low byte changes, from 0x01 to 0xAD.
    expected[256 + 3 * 10 + 8] = 0xAD;
    std::vector<uint8_t> written;
    ASSERT_TRUE(kes::ReadFileBytes(file, written, error));
    EXPECT_EQ(written, expected);

    // A second book loaded from the rewritten file sees the new flags, so the change reached the
    // disk and not only memory.
    COpeningBook reread;
    ASSERT_EQ(reread.Load(file, error), 1);
    EXPECT_EQ(reread.GetFlags(3), 0x5AAD);

    // Marks bits outside 2-7 are ignored; an absent key changes nothing and writes nothing.
    ASSERT_EQ(book.SetFlags(0x00000002, 0x00000000, 0xFF03, error), 1);
    EXPECT_EQ(book.GetFlags(3), 0x5A01);
    // Low word 9 is in no entry, so SetFlags returns 0 and fills error.
    EXPECT_EQ(book.SetFlags(0x00000009, 0x00000000, 0xFC, error), 0);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(kes::ReadFileBytes(file, written, error));
    EXPECT_EQ(written, image);
    // Only Opening.dat remains in the folder, so writing back leaves no other file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(OpeningBookFile, FailedWriteIsReportedAndChangesNothing) {
    const std::filesystem::path file = WriteFile("Opening.dat", BookImage(SORTED));
    COpeningBook book;
    std::string error;
    ASSERT_EQ(book.Load(file, error), 1);

    // The book's file has become a folder that the new file cannot replace.
    std::filesystem::remove(file);
    // A non-empty folder at the book's path makes replacing the file fail.
    std::filesystem::create_directories(file / "inside");
    error.clear();
    // A failed write returns 0 with an error and leaves the flags in memory at 0x5A01, so memory
    // and file stay the same.
    EXPECT_EQ(book.SetFlags(0x00000002, 0x00000000, 7 << 2, error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(book.GetFlags(3), 0x5A01);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1); // no temporary file left

    // A book that never came from a file has nowhere to write.
    COpeningBook fresh;
    // This book holds key low 1, high 0 with flags 1 but has no file path, so SetFlags returns 0
    // and the flags stay 1.
    ASSERT_TRUE(fresh.SetEntries({{1, 0, 1}}));
    EXPECT_EQ(fresh.SetFlags(1, 0, 4, error), 0);
    EXPECT_EQ(fresh.GetFlags(0), 1);
}

// A book whose count disagrees with its file's size is read as far as it goes, but a mark never writes
// that short book over the whole file.
TEST_F(OpeningBookFile, CountThatDisagreesWithTheSizeIsNeverWrittenBack) {
    // Three images whose claimed count disagrees with the file size: 4 of 5 entries claimed, 9
    // claimed over 5 present, and the full book followed by one stray byte.
    std::vector<uint8_t> trailing = BookImage(SORTED);
    trailing.push_back(0);
    const std::vector<std::vector<uint8_t>> images = {BookImage(SORTED, 4), BookImage(SORTED, 9), trailing};
    for (const std::vector<uint8_t> &image : images) {
        const std::filesystem::path file = WriteFile("Opening.dat", image);
        COpeningBook book;
        std::string error;
        // Load's result is not checked here; what matters is that entries were read and the damage
        // was recorded.
        book.Load(file, error);
        ASSERT_GT(book.GetCount(), 0);
        EXPECT_FALSE(book.GetDamage().empty());
        // DamagedBookNotice builds the user's message from the book's path and the number of
        // entries read.
        EXPECT_EQ(DamagedBookNotice(book), "The opening book " + file.string() + " is damaged: only " +
                                               std::to_string(book.GetCount()) +
                                               " of its entries were read, and its marks cannot be changed.");
        // SetFlags refuses such a book with an error that mentions the disagreement, and the file
        // keeps its exact bytes.
        EXPECT_EQ(book.SetFlags(0x00000002, 0x00000000, 3 << 2, error), 0);
        EXPECT_NE(error.find("disagrees"), std::string::npos) << error;
        std::vector<uint8_t> written;
        ASSERT_TRUE(kes::ReadFileBytes(file, written, error));
        EXPECT_EQ(written, image);
    }
}

TEST_F(OpeningBookFile, MissingOrForeignFileLeavesBookEmpty) {
    COpeningBook book;
    std::string error;
    // A missing file makes Load return 0 with an error and leaves the book empty.
    EXPECT_EQ(book.Load(folder / "absent.dat", error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(book.GetCount(), 0);

    ASSERT_EQ(book.Load(WriteFile("good.dat", BookImage(SORTED)), error), 1);
    ASSERT_EQ(book.GetCount(), 5);
    error.clear();
    // 300 bytes that do not start with the book magic make Load fail and name the file in the
    // error. It also drops the 5 entries of the previous load, so the earlier key is no longer
    // found.
    EXPECT_EQ(book.Load(WriteFile("foreign.dat", std::vector<uint8_t>(300, 0x41)), error), 0);
    EXPECT_NE(error.find("foreign.dat"), std::string::npos) << error;
    EXPECT_EQ(book.GetCount(), 0);
    EXPECT_EQ(book.Find(0x1220BD02, 0xE89178E9, SIDE_RED), -1);
}

// The shipped book in the program folder, loaded as the program loads it.
TEST(OpeningBookShipped, AnswersTheCommonOpenings) {
    COpeningBook book;
    std::string error;
    // GetOpeningBookPath gives the book the program itself loads; it must load with no damage
    // notice.
    ASSERT_EQ(book.Load(GetOpeningBookPath(), error), 1) << error;
    ASSERT_GT(book.GetCount(), 1000);
    EXPECT_EQ(DamagedBookNotice(book), "");
    EXPECT_EQ(book.GetPath().filename(), "Opening.dat");

    // Red's central cannon 70-67 and knight 88-69 are in the book for red; the initial setup is in it for no side.
    struct Case {
        PositionKey key;
        int side;
        bool found;
    } cases[] = {
        {0x92943B73A66C23A1, SIDE_RED, true},    {0x92943B73A66C23A1, SIDE_BLACK, false},
        {0x52D7C9C2E15C1EAE, SIDE_RED, true},    {0x3A4BA1568AD08F55, SIDE_RED, false},
        {0x3A4BA1568AD08F55, SIDE_BLACK, false},
    };
    // For each entry found, the side's 4-bit weight, taken from the flags at that side's shift,
    // must be positive, and the shipped book must carry no marks.
    for (const Case &c : cases) {
        const int index = book.Find(c.key, c.side);
        EXPECT_EQ(index >= 0, c.found) << std::hex << c.key << ' ' << c.side;
        if (index >= 0) {
            const int weight = c.side == SIDE_RED ? book.GetFlags(index) >> BOOK_RED_WEIGHT_SHIFT & 15
                                                  : book.GetFlags(index) >> BOOK_BLACK_WEIGHT_SHIFT & 15;
            EXPECT_GT(weight, 0);
            EXPECT_EQ(book.GetFlags(index) & BOOK_MARKS, 0);
        }
    }
}

// SetEntries accepts only keys that rise strictly by signed high word, then by low word. Low 2
// before low 1 and a repeated key are refused, while high -1 before high 0 is accepted.
TEST(OpeningBookEntries, SetEntriesRefusesUnsortedOrDuplicateKeys) {
    COpeningBook book;
    EXPECT_FALSE(book.SetEntries({{2, 0, 1}, {1, 0, 1}}));
    EXPECT_FALSE(book.SetEntries({{1, 0, 1}, {1, 0, 2}}));
    EXPECT_TRUE(book.SetEntries({{1, 0xFFFFFFFF, 1}, {1, 0, 2}}));
    EXPECT_EQ(book.GetCount(), 2);
}

} // namespace

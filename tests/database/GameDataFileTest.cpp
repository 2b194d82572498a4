/*
 * Tests the game data file's on-disk layout, checking raw bytes and directory entries read
 * straight from the file. The layout is an 84-byte header, then blocks of one 10240-byte directory
 * page (2560 four-byte entries) followed by 2560 slots of 256 bytes. A record occupies a chain of
 * slots whose entries link each slot to the next. Most tests write through one CGameDataFile,
 * damage or inspect the file with the helpers below, then read back through a fresh object so
 * nothing held in memory can hide what is on disk.
 */
#include "DatabaseTestSupport.h"
#include "database/GameDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using database_test::FileBytes;

// Entry of a record that starts and ends in the same slot: the FIRST bit together with the
// end-of-chain value.
constexpr uint32_t ONE_SLOT = 0x3FFFFFF;
// Bits 0 to 24 all set end a chain; a link names its next slot in the low 24 bits, at most
// 0xFFFFFF, so no link can equal this value.
constexpr uint32_t LAST = 0x1FFFFFF;
// Bit 25 marks the slot where a record starts; that slot's number is the record's id.
constexpr uint32_t FIRST = 1u << 25;

// The i / 256 term gives every slot its own bytes: without it slot 1 would repeat slot 0, since
// 256 * 31 is a multiple of 256. With seed 1, byte 0 is 7 and byte 256 is 8, so a slot read from
// the wrong place fails the comparison.
std::vector<uint8_t> Pattern(std::size_t length, int seed) {
    std::vector<uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31 + seed * 7 + i / 256) & 0xFF);
    return bytes;
}

// Little-endian read; b starts zeroed, so a read past the end of the file yields zero bytes rather
// than garbage. b[3] is widened before shifting so the top byte does not shift into the sign bit
// of an int.
uint32_t ReadU32At(const fs::path &path, uint64_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    uint8_t b[4] = {};
    in.read(reinterpret_cast<char *>(b), 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

// Opened for both input and output so the existing file is patched in place rather than truncated;
// the value is stored little-endian.
void WriteU32At(const fs::path &path, uint64_t offset, uint32_t value) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    out.write(reinterpret_cast<const char *>(b), 4);
}

// Locates a slot's directory entry: slot / 2560 picks the block's page and slot % 2560 the
// four-byte entry in it. For example, slot 2599 lies in block 1, entry 39, at byte 665684 + 156.
uint32_t EntryOnDisk(const fs::path &path, uint32_t slot) {
    return ReadU32At(path, CGameDataFile::PageOffset(slot / 2560) + (slot % 2560) * 4);
}

void SetEntryOnDisk(const fs::path &path, uint32_t slot, uint32_t value) {
    WriteU32At(path, CGameDataFile::PageOffset(slot / 2560) + (slot % 2560) * 4, value);
}

class GameDataFileTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name so concurrent runs and separate tests
    // never share files; remove_all first clears anything left by an earlier run.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kes-gdb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "games.gdb").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh object on the same file, as another program or a later run would see it.
    int ReadFresh(uint32_t id, std::vector<uint8_t> &out) {
        CGameDataFile other;
        other.SetPath(path);
        std::vector<uint8_t> buffer(CGameDataFile::MAX_RECORD_SIZE);
        const int slots = other.ReadRecord(buffer, id);
        // The copy keeps only whole slots; when the read fails it returns 0 and out ends up empty.
        out.assign(buffer.begin(), buffer.begin() + slots * 256);
        return slots;
    }

    fs::path dir;
    std::string path;
};

} // namespace

TEST_F(GameDataFileTest, NewFileLayout) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    EXPECT_EQ(file.GetState(), 4u + 8u + 16u);
    const auto bytes = FileBytes(path);
    // 84 header bytes plus one 10240-byte directory page for block 0; no slot exists until a
    // record is written.
    ASSERT_EQ(bytes.size(), 10324u);
    EXPECT_EQ(ReadU32At(path, 0), 0x25889C9Eu);
    EXPECT_EQ(ReadU32At(path, 4), 1u);
    for (int i = 8; i < 20; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    for (int i = 20; i < 55; ++i)
        EXPECT_NE(bytes[i], 0) << "the fixed text has 35 characters";
    for (std::size_t i = 55; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    const auto record = Pattern(1, 1);
    EXPECT_EQ(file.WriteRecord(record.data(), record.size()), 0);
    // Slots are appended only as records need them: one byte takes all of slot 0, and the file
    // grows by exactly 256.
    EXPECT_EQ(fs::file_size(path), 10324u + 256u);
    EXPECT_EQ(EntryOnDisk(path, 0), ONE_SLOT);
    EXPECT_EQ(file.WriteRecord(record.data(), record.size()), 1);
    EXPECT_EQ(fs::file_size(path), 10324u + 512u);
}

TEST_F(GameDataFileTest, OffsetsAreSixtyFourBit) {
    // Slot s lies at 84 + (s / 2560) * 665600 + 10240 + (s % 2560) * 256, where 665600 is a page
    // plus 2560 slots.
    EXPECT_EQ(CGameDataFile::SlotOffset(0), 10324u);
    EXPECT_EQ(CGameDataFile::SlotOffset(2559), 10324u + 2559u * 256u);
    EXPECT_EQ(CGameDataFile::PageOffset(1), 665684u);
    EXPECT_EQ(CGameDataFile::SlotOffset(2560), 675924u);
    const uint32_t high = 0xFFFFFE;
    EXPECT_EQ(CGameDataFile::SlotOffset(high), 84ull + (high / 2560) * 665600ull + 10240 + (high % 2560) * 256ull);
    // 0xFFFFFE / 2560 is 6553 whole blocks, and 6553 * 665600 is already past 2^32, so the offsets
    // must be 64-bit.
    EXPECT_GT(CGameDataFile::SlotOffset(high), 0xFFFFFFFFull);
}

TEST_F(GameDataFileTest, RecordsOfManySizesReadBack) {
    const struct {
        std::size_t length;
        int slots;
    } cases[] = {{1, 1}, {255, 1}, {256, 1}, {257, 2}, {512, 2}, {513, 3}, {5000, 20}, {51199, 200}, {51200, 200}};
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    std::vector<int32_t> ids;
    int seed = 0;
    for (const auto &c : cases) {
        const auto record = Pattern(c.length, ++seed);
        const int32_t id = file.WriteRecord(record.data(), record.size());
        ASSERT_GE(id, 0) << c.length;
        ids.push_back(id);
        EXPECT_EQ(file.CountSlots(id), c.slots) << c.length;
        // Bit 24 is set in the first entry only when that entry is also the chain's end; a link to
        // a next slot stays below 2^24, so multi-slot records show only FIRST.
        EXPECT_EQ(EntryOnDisk(path, id) & (FIRST | (1u << 24)), c.slots == 1 ? FIRST | (1u << 24) : FIRST);
    }
    seed = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto record = Pattern(cases[i].length, ++seed);
        std::vector<uint8_t> back;
        ASSERT_EQ(ReadFresh(ids[i], back), cases[i].slots) << cases[i].length;
        EXPECT_TRUE(std::equal(record.begin(), record.end(), back.begin())) << cases[i].length;
    }
}

TEST_F(GameDataFileTest, ChainEntriesOfATwoSlotRecord) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    const auto record = Pattern(257, 3);
    ASSERT_EQ(file.WriteRecord(record.data(), record.size()), 0);
    // The first entry carries FIRST plus the link to slot 1; the second holds only the
    // end-of-chain value.
    EXPECT_EQ(EntryOnDisk(path, 0), FIRST | 1u);
    EXPECT_EQ(EntryOnDisk(path, 1), LAST);
}

TEST_F(GameDataFileTest, RefusedRecordsChangeNothing) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    const auto before = FileBytes(path);
    const auto tooLong = Pattern(51201, 1);
    // 51201 bytes is one byte past 200 slots; a zero length is refused the same way. Neither may
    // touch the file.
    EXPECT_EQ(file.WriteRecord(tooLong.data(), tooLong.size()), -1) << "a cut record would lose its end";
    EXPECT_FALSE(file.GetLastError().empty());
    EXPECT_EQ(file.WriteRecord(tooLong.data(), 0), -1);
    EXPECT_EQ(FileBytes(path), before);
    const auto record = Pattern(10, 1);
    EXPECT_EQ(file.WriteRecord(record.data(), record.size()), 0) << "slot 0 is still free";
}

TEST_F(GameDataFileTest, RecordsCrossIntoTheSecondBlock) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    std::vector<int32_t> ids;
    for (int i = 0; i < 13; ++i) {
        const auto record = Pattern(51200, i);
        ids.push_back(file.WriteRecord(record.data(), record.size()));
        ASSERT_EQ(ids.back(), i * 200);
    }
    // Record 12 holds slots 2400-2599: its chain leaves block 0 at slot 2559 for slot 2560 of block 1.
    EXPECT_EQ(EntryOnDisk(path, 2559), 2560u);
    EXPECT_EQ(EntryOnDisk(path, 2599), LAST);
    // Slots are appended only up to the last one used, so block 1 ends after slot 2599, not after
    // a full block.
    EXPECT_EQ(fs::file_size(path), CGameDataFile::SlotOffset(2599) + 256);
    for (int i = 0; i < 13; ++i) {
        std::vector<uint8_t> back;
        ASSERT_EQ(ReadFresh(ids[i], back), 200) << i;
        EXPECT_EQ(back, Pattern(51200, i)) << i;
    }
}

TEST_F(GameDataFileTest, TheSlotAfterAFullBlockStartsBlockOne) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    // Mark every slot of block 0 used, with the file as long as a full block.
    fs::resize_file(path, CGameDataFile::SlotOffset(2559) + 256);
    for (uint32_t s = 0; s < 2560; ++s)
        SetEntryOnDisk(path, s, ONE_SLOT);
    // Setting the path again makes the object read the directory anew, so it sees the entries
    // patched behind its back.
    file.SetPath(path);
    const auto record = Pattern(100, 9);
    EXPECT_EQ(file.WriteRecord(record.data(), record.size()), 2560);
    EXPECT_EQ(fs::file_size(path), 675924u + 256u);
    // Writing into block 1 first lays down its directory page at PageOffset(1), then the slot at
    // 675924.
    EXPECT_EQ(ReadU32At(path, 665684), ONE_SLOT) << "block 1's directory page";
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadFresh(2560, back), 1);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), back.begin()));
}

TEST_F(GameDataFileTest, DeletedSlotsAreReused) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    const auto a = Pattern(700, 1), b = Pattern(100, 2), c = Pattern(300, 3);
    ASSERT_EQ(file.WriteRecord(a.data(), a.size()), 0); // slots 0-2
    ASSERT_EQ(file.WriteRecord(b.data(), b.size()), 3);
    // Slot 1 is a link inside record a's chain, not a start, so it names no record.
    EXPECT_EQ(file.DeleteRecord(1), 0) << "the middle of a chain is no record";
    EXPECT_EQ(file.DeleteRecord(0), 1);
    // Deleting frees every slot of the chain by zeroing its entries.
    EXPECT_EQ(EntryOnDisk(path, 0) | EntryOnDisk(path, 1) | EntryOnDisk(path, 2), 0u);
    EXPECT_EQ(file.DeleteRecord(0), 0) << "already free";
    EXPECT_EQ(file.CountSlots(0), 0);
    // The next record starts at the deleted record's first slot and gets its id.
    ASSERT_EQ(file.WriteRecord(c.data(), c.size()), 0);
    // A longer one fills the remaining free slot 2 and continues after record b.
    const auto d = Pattern(600, 4);
    // c took slots 0 and 1. d needs 3 slots: free slot 2, then slots 4 and 5, skipping slot 3,
    // which b holds.
    ASSERT_EQ(file.WriteRecord(d.data(), d.size()), 2);
    // The start entry links past the occupied slot 3 directly to slot 4.
    EXPECT_EQ(EntryOnDisk(path, 2), FIRST | 4u);
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadFresh(2, back), 3);
    EXPECT_TRUE(std::equal(d.begin(), d.end(), back.begin()));
    ASSERT_EQ(ReadFresh(3, back), 1);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), back.begin()));
}

// A walk forward keeps the bytes after the record it read; a write, by the same object or by a database
// object that reloads, must never be answered with those bytes. Records read whole fit their slots.
TEST_F(GameDataFileTest, ReadsAfterWritesSeeTheNewBytes) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    const auto a = Pattern(300, 1), b = Pattern(200, 2), c = Pattern(500, 3), d = Pattern(256, 4);
    ASSERT_EQ(file.WriteRecord(a.data(), a.size()), 0); // slots 0-1
    ASSERT_EQ(file.WriteRecord(b.data(), b.size()), 2);
    ASSERT_EQ(file.WriteRecord(c.data(), c.size()), 3); // slots 3-4
    std::vector<uint8_t> back;
    for (const auto &[id, bytes] : {std::pair{0, a}, {2, b}, {3, c}}) {
        // ReadWholeRecord returns the slot count and fills back with all of those slots, padding
        // included, e.g. 300 bytes give 2 slots and 512 bytes.
        ASSERT_EQ(file.ReadWholeRecord(back, uint32_t(id)), int((bytes.size() + 255) / 256)) << id;
        EXPECT_EQ(back.size(), (bytes.size() + 255) / 256 * 256) << id;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin())) << id;
    }
    // Slot 2 again, now holding d; and slot 5, past the file's end when slot 3 was read.
    ASSERT_EQ(file.DeleteRecord(2), 1);
    ASSERT_EQ(file.WriteRecord(d.data(), d.size()), 2);
    ASSERT_EQ(file.WriteRecord(b.data(), b.size()), 5);
    // d is exactly 256 bytes, so the whole slot equals it with no padding.
    ASSERT_EQ(file.ReadWholeRecord(back, 2), 1);
    EXPECT_EQ(back, d);
    ASSERT_EQ(file.ReadWholeRecord(back, 5), 1);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), back.begin()));
    // Another object rewrites slot 5; this one sees it after Close, as after any reload of the database.
    {
        CGameDataFile other;
        other.SetPath(path);
        ASSERT_EQ(other.DeleteRecord(5), 1);
        ASSERT_EQ(other.WriteRecord(c.data(), c.size()), 5);
    }
    // Close drops what this object holds, so the next read goes back to the file and finds the
    // record the other object wrote.
    file.Close();
    ASSERT_EQ(file.ReadWholeRecord(back, 5), 2);
    EXPECT_TRUE(std::equal(c.begin(), c.end(), back.begin()));
    // Slot 1 is inside record 0's chain; a failed read leaves back empty.
    EXPECT_EQ(file.ReadWholeRecord(back, 1), 0) << "the middle of a chain";
    EXPECT_TRUE(back.empty());
}

TEST_F(GameDataFileTest, IdsThatNameNoRecord) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    const auto a = Pattern(600, 1);
    ASSERT_EQ(file.WriteRecord(a.data(), a.size()), 0);
    std::vector<uint8_t> buffer(51200);
    // The ids cover chain middles (1, 2), a free slot (3), slots past the file, and values past
    // the 24-bit link range.
    for (uint32_t id : {1u, 2u, 3u, 2559u, 2560u, 5000000u, 0xFFFFFEu, 0xFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(file.ReadRecord(buffer, id), 0) << id;
        EXPECT_EQ(file.CountSlots(id), 0) << id;
        EXPECT_EQ(file.DeleteRecord(id), 0) << id;
    }
    std::vector<uint8_t> small(511);
    // Record 0 needs 3 * 256 = 768 bytes; a 511-byte buffer is refused rather than filled in part.
    EXPECT_EQ(file.ReadRecord(small, 0), 0) << "a buffer too small for the record";
    EXPECT_EQ(file.ReadRecord(buffer, 0), 3);
}

TEST_F(GameDataFileTest, OpenStates) {
    CGameDataFile file;
    EXPECT_EQ(file.SetPath(path), 0);
    EXPECT_EQ(file.GetState(), 2u);
    EXPECT_EQ(file.Open(), 0) << "a missing file is not created by Open";
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(file.OpenOrCreate(), 1);
    EXPECT_EQ(fs::file_size(path), 10324u);

    // A file of only the header fails, and the failed load is not retried until the path is set again.
    CGameDataFile other;
    other.SetPath(path);
    // 84 bytes is the header alone, with no directory page.
    fs::resize_file(path, 84);
    EXPECT_EQ(other.Open(), 0);
    EXPECT_FALSE(other.GetLastError().empty());
    fs::resize_file(path, 10324);
    // Restoring the length alone is not enough; the failed load stays in effect until the path is
    // set again.
    EXPECT_EQ(other.Open(), 0);
    EXPECT_EQ(other.SetPath(path), 1);
    EXPECT_EQ(other.Open(), 1);

    // A missing file is created once per path.
    const std::string elsewhere = (dir / "other.gdb").string();
    CGameDataFile third;
    third.SetPath(elsewhere);
    ASSERT_EQ(third.OpenOrCreate(), 1);
    fs::remove(elsewhere);
    // The already loaded state is reused, so nothing is recreated after the file is removed.
    EXPECT_EQ(third.OpenOrCreate(), 1) << "the loaded state stands";
    EXPECT_FALSE(fs::exists(elsewhere));
}

// Damage a file holding records A (slots 0-2), B (slot 3) and C (slots 4-5); a damaged chain or a short file
// fails with an error for the records it touches, and every intact record stays readable and is never freed
// or overwritten.
TEST_F(GameDataFileTest, DamagedFiles) {
    const auto a = Pattern(700, 1), b = Pattern(100, 2), c = Pattern(400, 3);
    // Builds a start entry at from and links every slot up to to, leaving slot to itself
    // untouched, so the chain has no end within the record limit.
    const auto chain = [this](uint32_t from, uint32_t to) {
        for (uint32_t s = from; s < to; ++s)
            SetEntryOnDisk(path, s, s + 1);
        SetEntryOnDisk(path, from, FIRST | (from + 1));
    };
    const struct {
        const char *what;
        std::function<void()> damage;
        bool opens;
        std::vector<uint32_t> bad;  // records that can no longer be read
        std::vector<uint32_t> keep; // records whose deletion is refused
        std::vector<uint32_t> good; // records that must read whole
    } cases[] = {
        {"intact", [] {}, true, {}, {}, {0, 3, 4}},
        {"cut inside the last record",
         [&] { fs::resize_file(path, CGameDataFile::SlotOffset(5)); },
         true,
         {4},
         {},
         {0, 3}},
        {"cut inside a slot",
         [&] { fs::resize_file(path, CGameDataFile::SlotOffset(3) + 100); },
         true,
         {3, 4},
         {},
         {0}},
        {"cut inside the directory", [&] { fs::resize_file(path, 5000); }, false, {0, 3, 4}, {}, {}},
        {"cut to nothing", [&] { fs::resize_file(path, 0); }, false, {0, 3, 4}, {}, {}},
        {"loop to the start", [&] { SetEntryOnDisk(path, 1, 0); }, true, {0}, {0}, {3, 4}},
        {"loop to itself", [&] { SetEntryOnDisk(path, 1, 1); }, true, {0}, {0}, {3, 4}},
        {"chain into a free slot", [&] { SetEntryOnDisk(path, 1, 10); }, true, {0}, {0}, {3, 4}},
        {"chain into another record", [&] { SetEntryOnDisk(path, 1, 3); }, true, {0}, {0}, {3, 4}},
        {"chain into the middle of another", [&] { SetEntryOnDisk(path, 2, 5); }, true, {}, {0, 4}, {3, 4}},
        {"chain past the directory", [&] { SetEntryOnDisk(path, 1, 5000); }, true, {0}, {0}, {3, 4}},
        {"chain past the 24-bit range", [&] { SetEntryOnDisk(path, 1, 0xFFFFFF); }, true, {0}, {0}, {3, 4}},
        {"chain past the data",
         [&] {
             SetEntryOnDisk(path, 5, 2000);
             SetEntryOnDisk(path, 2000, LAST);
         },
         true,
         {4},
         {},
         {0, 3}},
        {"no end within 200 slots", [&] { chain(10, 300); }, true, {10}, {10}, {0, 3, 4}},
        {"bad magic", [&] { WriteU32At(path, 0, 0x12345678); }, true, {}, {0}, {0, 3, 4}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from a new file. The writer is destroyed before the damage is applied,
        // so only the fresh object below reads the damaged file.
        fs::remove(path);
        {
            CGameDataFile writer;
            ASSERT_EQ(writer.CreateAt(path), 1);
            ASSERT_EQ(writer.WriteRecord(a.data(), a.size()), 0);
            ASSERT_EQ(writer.WriteRecord(b.data(), b.size()), 3);
            ASSERT_EQ(writer.WriteRecord(c.data(), c.size()), 4);
        }
        k.damage();
        CGameDataFile file;
        file.SetPath(path);
        std::vector<uint8_t> buffer(51200);
        EXPECT_EQ(file.Open(), k.opens ? 1 : 0);
        if (!k.opens) {
            EXPECT_FALSE(file.GetLastError().empty());
        }
        for (uint32_t id : k.bad) {
            EXPECT_EQ(file.ReadRecord(buffer, id), 0) << id;
            EXPECT_FALSE(file.GetLastError().empty()) << id;
        }
        const auto readsWhole = [&](uint32_t id) {
            const auto &expected = id == 0 ? a : id == 3 ? b : c;
            return file.ReadRecord(buffer, id) > 0 && std::equal(expected.begin(), expected.end(), buffer.begin());
        };
        for (uint32_t id : k.good)
            EXPECT_TRUE(readsWhole(id)) << id;
        // A file that does not open is not written to, so the delete and write checks apply only
        // to files that opened.
        if (!k.opens) continue;
        // Deleting a damaged chain frees nothing; writing never takes an intact record's slots.
        const auto before = FileBytes(path);
        for (uint32_t id : k.keep) {
            EXPECT_EQ(file.DeleteRecord(id), 0) << id;
            EXPECT_FALSE(file.GetLastError().empty()) << id;
        }
        EXPECT_EQ(FileBytes(path), before);
        const auto d = Pattern(900, 4);
        const int32_t id = file.WriteRecord(d.data(), d.size());
        // Under bad magic the records still read, but the file is refused for any change.
        if (std::string(k.what) == "bad magic") {
            EXPECT_EQ(id, -1) << "a file that is no data file is never written";
            EXPECT_EQ(FileBytes(path), before);
        }
        for (uint32_t good : k.good)
            EXPECT_TRUE(readsWhole(good)) << good;
        // 900 bytes round up to 4 slots, which must hold the new record without overlapping an
        // intact one.
        if (id >= 0) {
            EXPECT_EQ(file.ReadRecord(buffer, id), 4);
            EXPECT_TRUE(std::equal(d.begin(), d.end(), buffer.begin()));
        }
    }
}

// A directory of several blocks is read up to its last whole page: the records of the blocks before a cut read
// whole, and the file reads as the one whose directory ends there.
TEST_F(GameDataFileTest, TheDirectoryEndsAtItsLastWholePage) {
    const auto record = Pattern(51200, 5);
    {
        CGameDataFile writer;
        ASSERT_EQ(writer.CreateAt(path), 1);
        // 26 records of 200 slots: blocks 0 and 1 full, block 2 holding slots 5120-5199.
        for (int i = 0; i < 26; ++i)
            ASSERT_EQ(writer.WriteRecord(record.data(), record.size()), i * 200);
    }
    const uint64_t whole = fs::file_size(path);
    // Record i starts at slot i * 200. Record 24 ends at slot 4999, inside block 1, while record
    // 25 spans slots 5000 to 5199 into block 2. Likewise record 11 ends at slot 2399, while record
    // 12 crosses into block 1.
    const struct {
        const char *what;
        uint64_t size;
        std::size_t slots;
        int lastReadable; // the last record that reads whole
    } cases[] = {
        {"whole", whole, 3 * 2560, 25},
        {"cut one byte short of page 2", CGameDataFile::PageOffset(2) + CGameDataFile::PAGE_SIZE - 1, 2 * 2560, 24},
        {"cut right after page 2", CGameDataFile::PageOffset(2) + CGameDataFile::PAGE_SIZE, 3 * 2560, 24},
        {"cut at page 1", CGameDataFile::PageOffset(1), 2560, 11},
        {"cut one byte into page 1", CGameDataFile::PageOffset(1) + 1, 2560, 11},
    };
    const std::vector<uint8_t> bytes = FileBytes(path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(c.size));
        }
        CGameDataFile file;
        file.SetPath(path);
        ASSERT_EQ(file.Open(), 1) << file.GetLastError();
        // Only whole directory pages count: each whole page adds 2560 slots, and a page cut short
        // adds none.
        EXPECT_EQ(file.SlotCount(), c.slots);
        std::vector<uint8_t> buffer(CGameDataFile::MAX_RECORD_SIZE);
        for (int i = 0; i <= c.lastReadable; ++i)
            ASSERT_EQ(file.ReadRecord(buffer, uint32_t(i * 200)), 200) << i;
        // The record just past the last readable one runs into slots beyond the cut and must fail.
        if (c.lastReadable < 25) {
            EXPECT_EQ(file.ReadRecord(buffer, uint32_t((c.lastReadable + 1) * 200)), 0);
        }
    }
}

TEST_F(GameDataFileTest, AFailedWriteStoresNothing) {
    CGameDataFile file;
    ASSERT_EQ(file.CreateAt(path), 1);
    const auto a = Pattern(300, 1);
    ASSERT_EQ(file.WriteRecord(a.data(), a.size()), 0);
    // Every slot of block 0 is taken but the file ends early, so block 1's page cannot be written.
    for (uint32_t s = 2; s < 2560; ++s)
        SetEntryOnDisk(path, s, ONE_SLOT);
    file.SetPath(path);
    const auto b = Pattern(100, 2);
    // Block 0 has no free slot, so the write must go to block 1, and it fails as a whole.
    EXPECT_EQ(file.WriteRecord(b.data(), b.size()), -1);
    EXPECT_FALSE(file.GetLastError().empty());
    std::vector<uint8_t> buffer(51200);
    // Record 0's two slots and its chain survive the failed write unchanged.
    ASSERT_EQ(file.ReadRecord(buffer, 0), 2);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), buffer.begin()));
}

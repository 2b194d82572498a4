#pragma once

#include "database/DatabaseFile.h"
#include "platform/RegularFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The data file of a game database (".gdb"): records of up to 200 slots of 256 bytes, chained through the
// directory page at the start of each block of 2560 slots. A record is named by its first slot (its id).
// The whole directory stays in memory, read when the file is opened. Record reads keep the file open until Close,
// through a read-ahead; the header, the directory pages and every write open the file for that access alone. A
// change is made under the database's lock on this file (CGameDatabase), which this class does not take.
class CGameDataFile : public CDatabaseFile {
public:
    static constexpr uint32_t MAGIC = 0x25889C9E;
    static constexpr uint32_t VERSION = 1;
    static constexpr int HEADER_SIZE = 84;
    static constexpr int CHANGE_COUNT_OFFSET = 8;
    static constexpr int SLOT_SIZE = 256;
    static constexpr int SLOTS_PER_BLOCK = 2560;
    static constexpr int PAGE_SIZE = SLOTS_PER_BLOCK * 4;
    static constexpr uint64_t BLOCK_SIZE = PAGE_SIZE + uint64_t(SLOTS_PER_BLOCK) * SLOT_SIZE;
    static constexpr int MAX_RECORD_SLOTS = 200;
    static constexpr int MAX_RECORD_SIZE = MAX_RECORD_SLOTS * SLOT_SIZE;
    // Directory entries: bits 0-23 the next slot, bit 24 the last slot, bit 25 the first slot.
    static constexpr uint32_t NEXT_MASK = 0xFFFFFF;
    static constexpr uint32_t LAST_SLOT = 1u << 24;
    static constexpr uint32_t FIRST_SLOT = 1u << 25;
    // Slot numbers must fit the 24-bit next field, whose all-ones value ends a chain.
    static constexpr uint32_t SLOT_LIMIT = NEXT_MASK;

    int Create() override;
    void Close() override;

    int CreateAt(const std::string &newPath);
    // A data file that does not exist, or is empty (as the database's lock makes it): a new one may be made.
    static bool IsMissingOrEmpty(const std::string &dataPath);
    int Open();
    int OpenOrCreate();
    // Takes what another object (of the same path, on another thread) read when it opened the file, its header
    // and directory, as if this one had opened it; the other is left closed. Nothing is taken from an object that
    // did not open the file, or writes it.
    void TakeOpened(CGameDataFile &other);

    // Stores a record of 1 to 51200 bytes; its id, or -1 when nothing was stored.
    int32_t WriteRecord(const uint8_t *bytes, std::size_t length);
    // Writing many records (a batch of the database): from DeferDirectory until FlushDirectory, the file stays open
    // for writing and the directory pages that records change are written by FlushDirectory, not after each
    // record. Until then the records' slots are on disk but free in the file's directory, so a kill loses those
    // records and nothing else. FlushDirectory writes the changed pages (false when one cannot be written: the
    // directory is then read again, and the records not flushed are gone) and ends the mode; Close ends it
    // without writing.
    void DeferDirectory();
    bool FlushDirectory();
    bool IsDirectoryDeferred() const { return deferred; }
    // Reads record `id` into `buffer`; the number of slots read (1..200), 0 on failure (also when the buffer
    // cannot hold them all).
    int ReadRecord(std::span<uint8_t> buffer, uint32_t id);
    // Reads record `id` into `bytes`, sized to its slots; the number of slots read, 0 on failure (bytes empty).
    int ReadWholeRecord(std::vector<uint8_t> &bytes, uint32_t id);
    int CountSlots(uint32_t id);
    // True when the file can be read and holds at least one record.
    bool HoldsRecords();
    // The number of slots the loaded directory covers (every record id lies below it).
    std::size_t SlotCount() const { return pages.size() * SLOTS_PER_BLOCK; }
    // The id of every record, in slot order; empty when the file cannot be read.
    std::vector<uint32_t> RecordIds();
    int DeleteRecord(uint32_t id);
    // Frees many records at once, in time linear in the file's directory and the records freed: the slots that
    // chains point to are counted once, not looked for per record. A record whose chain is damaged or shares a
    // slot with another chain is kept, as DeleteRecord keeps it. The changed directory pages are written every
    // few records; `step`, when given, is told the records done of all after each write, and a false answer
    // ends the freeing there (the records done are freed on disk). The number of records freed; a page that
    // cannot be written ends it too, keeping the records not yet written as freed.
    using DeleteStep = std::function<bool(int done, int total)>;
    int DeleteRecords(std::span<const uint32_t> ids, const DeleteStep &step = {});

    // Why the last operation failed; empty after a success.
    const std::string &GetLastError() const { return lastError; }

    // The change count: a word in the header's zero bytes (readers never look at them) that every program
    // changing the database raises, so that another one can tell its copy of the database is out of date.
    static uint32_t ReadChangeCount(const std::string &dataPath);
    // Raises the change count of an existing data file of this format; false when it cannot be written.
    bool RaiseChangeCount();

    // What ties the index files to this data file: for each index (games, players, events) the hash of the
    // content it was last saved with, and of the content a save is about to write (pending until the save is
    // done, so that a program killed in between leaves files that are still recognised). It lives in the
    // zero bytes behind the header's text, which readers never look at.
    struct IndexTie {
        std::array<uint32_t, 3> current{};
        std::array<uint32_t, 3> pending{};
        bool operator==(const IndexTie &) const = default;
    };
    static constexpr int TIE_OFFSET = 56;
    static constexpr uint32_t TIE_TAG = 0x3158444B; // "KDX1"
    // The tie that the data file at dataPath holds; false when it holds none (a data file made by a program
    // that does not tie its indexes) or cannot be read.
    static bool ReadIndexTie(const std::string &dataPath, IndexTie &tie);
    // Writes the tie into the header of an existing data file of this format; false when it cannot be written.
    bool WriteIndexTie(const IndexTie &tie);

    static uint64_t SlotOffset(uint32_t slot);
    static uint64_t PageOffset(uint32_t block);

private:
    struct DirectoryPage {
        std::array<uint32_t, SLOTS_PER_BLOCK> entries{};
        uint32_t block = 0;
    };

    bool ReadHeader();
    bool WriteHeader();
    bool ReadDirectoryPage(kes::RegularFile &file, uint32_t block, DirectoryPage &page);
    bool WriteDirectoryPage(const DirectoryPage &page);
    int LoadDirectory();
    bool ReadSlots(uint32_t slot, uint8_t *buffer, int count);
    bool FetchBytes(uint64_t offset, std::size_t count);
    void ForgetReadAhead();
    bool WriteFileAt(uint64_t offset, const void *data, std::size_t count);
    // The file's size: as the system tells it, or as the writer held open has made it.
    bool FileSize(uint64_t &size) const;
    // Why the last write failed, as the system tells (a full disk, a read-only file), after ": ", or nothing.
    std::string WriteReason() const;
    bool WriteSlots(uint32_t slot, const uint8_t *bytes, int count);
    int64_t FindFreeSlot();
    int64_t FindFreeSlotAfter(uint32_t slot);
    int64_t AppendPage();

    uint32_t &Entry(uint32_t slot) { return pages[slot / SLOTS_PER_BLOCK].entries[slot % SLOTS_PER_BLOCK]; }
    bool IsLoadedSlot(uint32_t slot) const { return slot / SLOTS_PER_BLOCK < pages.size(); }
    bool WalkChain(uint32_t id, std::vector<uint32_t> &slots);
    bool IsChainShared(const std::vector<uint32_t> &slots);
    bool CanWrite();
    bool Fail(const std::string &message);

    std::array<uint8_t, HEADER_SIZE> header{};
    std::vector<DirectoryPage> pages;
    // No slot below it is free: where the search for a free slot begins.
    uint64_t firstFreeHint = 0;
    std::string lastError;
    std::string writeReason;
    // Why the last Open failed, told again until the file is opened anew.
    std::string openError;
    // Reading: the file stays open until Close, and the bytes of the last read (with those after it when
    // the reads walk forward) are kept until the next read that they do not hold or the next write.
    kes::RegularFile reader;
    std::vector<uint8_t> readAhead;
    uint64_t readAheadStart = 0;
    // The slots of the last chain walked.
    std::vector<uint32_t> chain;
    // Deferred directory writes: the pages changed since the last flush, and the file held open for writing with
    // the size it has.
    bool deferred = false;
    std::vector<bool> dirtyPages;
    kes::RegularFile writer;
    uint64_t writerSize = 0;
};

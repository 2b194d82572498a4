/*
 * Stores byte records of variable length in fixed-size slots of one data file, described by a
 * header and a directory of 32-bit entries, one entry per slot. Each block of the file starts with
 * a directory page followed by its slots. An entry of 0 marks a free slot; otherwise it carries
 * the first or last flag and, in `NEXT_MASK`, the next slot of the record, whose slots are chained
 * in increasing order. `Open` reads the header and the whole directory into `pages`. Writes put
 * the slot data on disk before the directory entries that claim it, and
 * `DeferDirectory`/`FlushDirectory` batch page writes through one `writer` handle. Reads go
 * through a read-ahead buffer that every write forgets; the header also carries a change count and
 * an index tie.
 */
#include "database/GameDataFile.h"

#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/RegularFile.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Any 35 characters; readers never compare them.
constexpr const char *HEADER_TEXT = "Kes game database data file, v1.00.";
// The text starts after the magic, the version and zero padding, in a field 64 bytes wide.
constexpr std::size_t HEADER_TEXT_OFFSET = 20;
constexpr std::size_t HEADER_TEXT_WIDTH = 64;
// The index tie lies in the zero bytes behind the text and its terminating zero.
static_assert(HEADER_TEXT_OFFSET + std::char_traits<char>::length(HEADER_TEXT) + 1 <= CGameDataFile::TIE_OFFSET);

// Reports failure instead of throwing, so a missing file simply has no size.
bool GetFileSize(const std::string &path, uint64_t &size) {
    std::error_code error;
    const auto length = std::filesystem::file_size(kes::PathFromUtf8(path), error);
    if (error) return false;
    size = length;
    return true;
}

// Reads count bytes at offset of a regular file (a FIFO or a device is refused without waiting on it); false,
// with the reason in `why` when the file cannot be opened, when it cannot be read or is shorter.
bool ReadAt(const std::string &path, uint64_t offset, void *out, std::size_t count, std::string *why = nullptr) {
    kes::RegularFile file;
    std::string error;
    if (!file.Open(path, kes::RegularFile::Mode::Read, error)) {
        if (why) *why = error;
        return false;
    }
    // A short read answers false without setting `why`, which callers use to tell a short file
    // from one that cannot be opened.
    return file.ReadAt(offset, out, count) == static_cast<int64_t>(count);
}

// Writes into the regular file without truncating it, creating it when it does not exist; false with the
// system's reason (a full disk, a read-only file, no regular file) in `why`.
bool WriteAt(const std::string &path, uint64_t offset, const void *data, std::size_t count, std::string &why) {
    kes::RegularFile file;
    if (!file.Open(path, kes::RegularFile::Mode::ReadWriteCreate, why)) return false;
    // `errno` is cleared so that the reason reported comes from this write and not from an earlier
    // call.
    errno = 0;
    if (file.WriteAt(offset, data, count)) return true;
    why = errno != 0 ? std::strerror(errno) : "the file cannot be written";
    return false;
}

// A read that follows the last one closely fetches this much, so that a walk over the records in file order
// reads the file in large pieces.
constexpr std::size_t READ_AHEAD = 64 * 1024;

std::string Quoted(const std::string &path) {
    return "\"" + path + "\"";
}

} // namespace

// Each slot skips the header, the page of its block and every earlier block. Example: slot
// `SLOTS_PER_BLOCK + 2` lies at `HEADER_SIZE + BLOCK_SIZE + PAGE_SIZE + 2 * SLOT_SIZE` when a
// block holds whole slots.
uint64_t CGameDataFile::SlotOffset(uint32_t slot) {
    return (uint64_t(slot % SLOTS_PER_BLOCK) + uint64_t(slot / SLOTS_PER_BLOCK) * (BLOCK_SIZE / SLOT_SIZE)) *
               SLOT_SIZE +
           HEADER_SIZE + PAGE_SIZE;
}

// Page `b` opens block `b`, right after the header and `b` earlier blocks.
uint64_t CGameDataFile::PageOffset(uint32_t block) {
    return uint64_t(block) * BLOCK_SIZE + HEADER_SIZE;
}

// Returns false so that callers can record the message and fail in one statement.
bool CGameDataFile::Fail(const std::string &message) {
    lastError = message;
    return false;
}

int CGameDataFile::Create() {
    return CreateAt(path);
}

// Close does not flush: pages marked dirty while deferred are dropped, so `FlushDirectory` must
// come first to keep them. Clearing `state` makes the next `Open` read the file again.
void CGameDataFile::Close() {
    deferred = false;
    dirtyPages.clear();
    writer.Close();
    reader.Close();
    ForgetReadAhead();
    pages.clear();
    firstFreeHint = 0;
    state = 0;
}

// The file is truncated to 0 before the header is written. `STATE_CREATE_TRIED` stays set when the
// header or page write fails, so `OpenOrCreate` does not try to create the file again.
int CGameDataFile::CreateAt(const std::string &newPath) {
    lastError.clear();
    Close();
    path = newPath;
    state = STATE_CREATE_TRIED;
    {
        kes::RegularFile file;
        std::string why;
        if (!file.Open(path, kes::RegularFile::Mode::ReadWriteCreate, why) || !file.Resize(0)) {
            state = 0;
            return Fail("Cannot create the database file " + Quoted(path) + (why.empty() ? "" : ": " + why) + ".");
        }
    }
    kes::BinaryWriter out;
    out.WriteU32(MAGIC);
    out.WriteU32(VERSION);
    out.WriteZeros(HEADER_TEXT_OFFSET - out.Size());
    out.WriteFixedString(HEADER_TEXT, HEADER_TEXT_WIDTH);
    std::copy(out.Data().begin(), out.Data().end(), header.begin());
    if (!WriteHeader()) return 0;
    DirectoryPage page;
    // The new file ends with an empty page 0, which `LoadDirectory` requires for a file to count
    // as a database.
    if (!WriteDirectoryPage(page)) return 0;
    pages.assign(1, page);
    firstFreeHint = 0;
    state = STATE_LOAD_TRIED | STATE_LOADED | STATE_CREATE_TRIED;
    return 1;
}

// The outcome of the first load is cached: after a failure, every later call repeats `openError`
// without touching the file, until `Close` clears the state.
int CGameDataFile::Open() {
    lastError.clear();
    if (state & STATE_LOAD_TRIED) {
        if (state & STATE_LOADED) return 1;
        return Fail(openError.empty() ? "The database file " + Quoted(path) + " could not be read." : openError);
    }
    state |= STATE_LOAD_TRIED;
    pages.clear();
    openError.clear();
    if (!ReadHeader()) {
        openError = lastError;
        return 0;
    }
    if (LoadDirectory() == 0) {
        openError = "The database file " + Quoted(path) + " is damaged: it holds no directory.";
        return Fail(openError);
    }
    state |= STATE_LOADED;
    return 1;
}

// Takes over a directory already loaded for the same path, only when it is loaded and not
// deferred; `other` is closed afterwards and must load again to be used.
void CGameDataFile::TakeOpened(CGameDataFile &other) {
    if (other.path != path || !(other.state & STATE_LOADED) || other.deferred) return;
    Close();
    lastError.clear();
    openError.clear();
    header = other.header;
    pages = std::move(other.pages);
    firstFreeHint = other.firstFreeHint;
    state = other.state;
    other.Close();
}

// A path holding a directory or a non-empty file is neither missing nor empty, so it goes through
// `Open` and fails there.
bool CGameDataFile::IsMissingOrEmpty(const std::string &dataPath) {
    std::error_code error;
    const std::filesystem::path file = kes::PathFromUtf8(dataPath);
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return true;
    return std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, error) == 0 && !error;
}

// Creation is tried once per state: a second call after a failed create reports the failure
// without creating again.
int CGameDataFile::OpenOrCreate() {
    if (IsMissingOrEmpty(path)) {
        lastError.clear();
        if (state & STATE_CREATE_TRIED) {
            if (state & STATE_LOADED) return 1;
            return Fail("The database file " + Quoted(path) + " could not be created.");
        }
        return Create();
    }
    return Open();
}

bool CGameDataFile::ReadHeader() {
    std::string why;
    // On a failed read the reasons are checked in turn: a missing file, an open error, or a file
    // shorter than the header.
    if (!ReadAt(path, 0, header.data(), header.size(), &why)) {
        if (!FileExists(path)) return Fail("The database file " + Quoted(path) + " does not exist.");
        if (!why.empty()) return Fail("The database file cannot be read: " + why + ".");
        return Fail("The database file " + Quoted(path) + " cannot be read or is shorter than its header.");
    }
    return true;
}

bool CGameDataFile::WriteHeader() {
    if (!WriteFileAt(0, header.data(), header.size()))
        return Fail("Cannot write to the database file " + Quoted(path) + WriteReason() + ".");
    return true;
}

// Reads the page's little-endian entries as `WriteDirectoryPage` lays them out; a short read
// leaves `page` untouched.
bool CGameDataFile::ReadDirectoryPage(kes::RegularFile &file, uint32_t block, DirectoryPage &page) {
    std::array<uint8_t, PAGE_SIZE> bytes;
    if (file.ReadAt(PageOffset(block), bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return false;
    kes::BinaryReader in(bytes.data(), bytes.size());
    for (uint32_t &entry : page.entries)
        in.ReadU32(entry);
    page.block = block;
    return true;
}

bool CGameDataFile::WriteDirectoryPage(const DirectoryPage &page) {
    uint64_t size = 0;
    // A page may not begin past the file's end, so writing one never leaves a gap of unknown bytes
    // before it.
    if (!FileSize(size) || size < PageOffset(page.block))
        return Fail("The database file " + Quoted(path) + " is shorter than its directory.");
    std::array<uint8_t, PAGE_SIZE> bytes;
    for (std::size_t i = 0; i < page.entries.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k)
            bytes[4 * i + k] = static_cast<uint8_t>(page.entries[i] >> (8 * k));
    if (!WriteFileAt(PageOffset(page.block), bytes.data(), bytes.size()))
        return Fail("Cannot write to the database file " + Quoted(path) + WriteReason() + ".");
    return true;
}

// Returns the number of pages loaded, or 0 when the file cannot be opened or is shorter than the
// header plus page 0.
int CGameDataFile::LoadDirectory() {
    pages.clear();
    firstFreeHint = 0;
    // One handle for every page, and room for the pages that the file's size holds (a million games have
    // hundreds of them, and the pages are large).
    kes::RegularFile file;
    std::string why;
    uint64_t size = 0;
    if (!file.Open(path, kes::RegularFile::Mode::Read, why) || !file.Size(size) || size < PageOffset(0) + PAGE_SIZE)
        return 0;
    // `MAX_PAGES` is the number of blocks needed for `SLOT_LIMIT` slots, rounded up.
    constexpr uint64_t MAX_PAGES = (uint64_t(SLOT_LIMIT) + SLOTS_PER_BLOCK - 1) / SLOTS_PER_BLOCK;
    // Example: a file that ends exactly after page 0 gives 1 page; one that holds a further
    // `BLOCK_SIZE` bytes gives 2.
    pages.resize(std::size_t(std::min(MAX_PAGES, (size - PageOffset(0) - PAGE_SIZE) / BLOCK_SIZE + 1)));
    std::size_t read = 0;
    // Loading stops at the first page that cannot be read in full, and the pages beyond it are
    // dropped.
    while (read < pages.size() && ReadDirectoryPage(file, static_cast<uint32_t>(read), pages[read]))
        ++read;
    pages.resize(read);
    // Held while the file is open: no room beyond the pages read.
    pages.shrink_to_fit();
    return static_cast<int>(pages.size());
}

// The read-ahead is forgotten first, so a later read cannot return bytes from before this write.
bool CGameDataFile::WriteFileAt(uint64_t offset, const void *data, std::size_t count) {
    ForgetReadAhead();
    writeReason.clear();
    if (!writer.IsOpen()) return WriteAt(path, offset, data, count, writeReason);
    errno = 0;
    if (!writer.WriteAt(offset, data, count)) {
        writeReason = errno != 0 ? std::strerror(errno) : "the file cannot be written";
        return false;
    }
    // While the file is deferred, `writerSize` stands in for the file's size, which `FileSize`
    // then answers without asking the filesystem.
    writerSize = std::max(writerSize, offset + count);
    return true;
}

bool CGameDataFile::FileSize(uint64_t &size) const {
    if (!writer.IsOpen()) return GetFileSize(path, size);
    size = writerSize;
    return true;
}

// If the writer cannot be opened, the file stays in immediate mode with no error set, and each
// page is written as it changes.
void CGameDataFile::DeferDirectory() {
    if (deferred || !(state & STATE_LOADED)) return;
    std::string why;
    if (!writer.Open(path, kes::RegularFile::Mode::ReadWrite, why) || !writer.Size(writerSize)) {
        writer.Close();
        return;
    }
    deferred = true;
    dirtyPages.assign(pages.size(), false);
}

// Dirty pages are written in block order and the writing stops at the first failure. The directory
// is then reloaded so that memory matches what reached the disk.
bool CGameDataFile::FlushDirectory() {
    if (!deferred) return true;
    deferred = false;
    bool ok = true;
    for (std::size_t block = 0; ok && block < dirtyPages.size() && block < pages.size(); ++block)
        if (dirtyPages[block]) ok = WriteDirectoryPage(pages[block]);
    dirtyPages.clear();
    writer.Close();
    if (!ok) {
        // Memory goes back to what the file holds.
        const std::string error = lastError;
        LoadDirectory();
        lastError = error;
    }
    return ok;
}

std::string CGameDataFile::WriteReason() const {
    return writeReason.empty() ? std::string() : ": " + writeReason;
}

void CGameDataFile::ForgetReadAhead() {
    readAhead.clear();
    readAheadStart = 0;
}

// Fetches the bytes at offset into the read-ahead, with READ_AHEAD bytes more when the read follows the last
// one; false when the file cannot be read. The read-ahead may then hold less than asked (the file's end).
bool CGameDataFile::FetchBytes(uint64_t offset, std::size_t count) {
    const uint64_t lastEnd = readAheadStart + readAhead.size();
    const bool follows = !readAhead.empty() && offset >= readAheadStart && offset <= lastEnd + READ_AHEAD;
    // Unbuffered: the read-ahead is the only copy of the file's bytes, and a write forgets it.
    std::string why;
    if (!reader.IsOpen() && !reader.Open(path, kes::RegularFile::Mode::Read, why)) return false;
    ForgetReadAhead();
    readAhead.resize(follows ? std::max(count, READ_AHEAD) : count);
    const int64_t got = reader.ReadAt(offset, readAhead.data(), readAhead.size());
    // On a read error the reader is closed, so the next fetch opens the file again.
    if (got < 0) {
        reader.Close();
        ForgetReadAhead();
        return false;
    }
    // A short read keeps only the bytes received; the caller checks again whether its range is
    // held.
    readAhead.resize(std::size_t(got));
    readAheadStart = offset;
    return true;
}

// The slots are read as one contiguous range of the file, so `count` slots must lie side by side
// within a single block, as `ReadRecord`'s runs do.
bool CGameDataFile::ReadSlots(uint32_t slot, uint8_t *buffer, int count) {
    if (count <= 0) return false;
    const uint64_t offset = SlotOffset(slot);
    const std::size_t length = std::size_t(count) * SLOT_SIZE;
    const auto held = [&] { return offset >= readAheadStart && offset + length <= readAheadStart + readAhead.size(); };
    if (!held()) {
        if (!FetchBytes(offset, length)) return Fail("Cannot read the database file " + Quoted(path) + ".");
        // The second check catches a fetch that succeeded but stopped at the end of the file.
        if (!held())
            return Fail("The database file " + Quoted(path) + " is damaged: slot " + std::to_string(slot) +
                        " lies past its end.");
    }
    std::copy_n(readAhead.begin() + std::ptrdiff_t(offset - readAheadStart), length, buffer);
    return true;
}

// A slot past the end of the file is reached by first resizing the file up to the slot's offset.
// The writer is used for that while deferred, which keeps `writerSize` correct.
bool CGameDataFile::WriteSlots(uint32_t slot, const uint8_t *bytes, int count) {
    if (count <= 0) return false;
    const uint64_t offset = SlotOffset(slot);
    uint64_t size = 0;
    if (!FileSize(size)) return Fail("Cannot write to the database file " + Quoted(path) + ".");
    if (size < offset) {
        kes::RegularFile file;
        std::string why;
        kes::RegularFile &extended = writer.IsOpen() ? writer : file;
        if ((!extended.IsOpen() && !extended.Open(path, kes::RegularFile::Mode::ReadWrite, why)) ||
            !extended.Resize(offset))
            return Fail("Cannot extend the database file " + Quoted(path) + (why.empty() ? "" : ": " + why) + ".");
        if (writer.IsOpen()) writerSize = offset;
    }
    if (!WriteFileAt(offset, bytes, std::size_t(count) * SLOT_SIZE))
        return Fail("Cannot write to the database file " + Quoted(path) + WriteReason() + ".");
    return true;
}

// Returns the first slot of the new block, or -1 when the slot limit is reached or the page cannot
// be written. The new page is written at once, so it is not marked dirty.
int64_t CGameDataFile::AppendPage() {
    const uint64_t first = uint64_t(pages.size()) * SLOTS_PER_BLOCK;
    if (first >= SLOT_LIMIT) {
        Fail("The database file " + Quoted(path) + " is full.");
        return -1;
    }
    DirectoryPage page;
    page.block = static_cast<uint32_t>(pages.size());
    if (!WriteDirectoryPage(page)) return -1;
    pages.push_back(page);
    if (deferred) dirtyPages.push_back(false);
    return static_cast<int64_t>(first);
}

// Scanning only above `slot` keeps a record's chain increasing, which `WalkChain` requires. A new
// page's slots lie above every existing slot.
int64_t CGameDataFile::FindFreeSlotAfter(uint32_t slot) {
    const uint64_t end = std::min<uint64_t>(uint64_t(pages.size()) * SLOTS_PER_BLOCK, SLOT_LIMIT);
    for (uint64_t s = uint64_t(slot) + 1; s < end; ++s) {
        if (Entry(static_cast<uint32_t>(s)) == 0) return static_cast<int64_t>(s);
    }
    return AppendPage();
}

int64_t CGameDataFile::FindFreeSlot() {
    // No slot below the hint is free, so the scan may start there and still find the first free slot.
    const uint64_t end = std::min<uint64_t>(uint64_t(pages.size()) * SLOTS_PER_BLOCK, SLOT_LIMIT);
    for (uint64_t s = firstFreeHint; s < end; ++s) {
        if (Entry(static_cast<uint32_t>(s)) == 0) return static_cast<int64_t>(s);
    }
    return AppendPage();
}

// Answers 0 when the count cannot be read.
uint32_t CGameDataFile::ReadChangeCount(const std::string &dataPath) {
    std::array<uint8_t, 4> bytes{};
    if (!ReadAt(dataPath, CHANGE_COUNT_OFFSET, bytes.data(), bytes.size())) return 0;
    kes::BinaryReader in(bytes.data(), bytes.size());
    uint32_t count = 0;
    in.ReadU32(count);
    return count;
}

// The header is read from disk again first, so the count is raised from the file's value and a
// file that is not a data file is refused.
bool CGameDataFile::RaiseChangeCount() {
    if (!FileExists(path) || !ReadHeader() || !CanWrite()) return false;
    kes::BinaryWriter out;
    out.WriteU32(ReadChangeCount(path) + 1);
    if (!WriteFileAt(CHANGE_COUNT_OFFSET, out.Data().data(), out.Size()))
        return Fail("Cannot write to the database file " + Quoted(path) + WriteReason() + ".");
    std::copy(out.Data().begin(), out.Data().end(), header.begin() + CHANGE_COUNT_OFFSET);
    return true;
}

// The tie is laid out as a tag, the current hashes, then the pending hashes. It counts as present
// only when the tag matches.
bool CGameDataFile::ReadIndexTie(const std::string &dataPath, IndexTie &tie) {
    std::array<uint8_t, HEADER_SIZE - TIE_OFFSET> bytes{};
    if (!ReadAt(dataPath, TIE_OFFSET, bytes.data(), bytes.size())) return false;
    kes::BinaryReader in(bytes.data(), bytes.size());
    uint32_t tag = 0;
    in.ReadU32(tag);
    for (uint32_t &hash : tie.current)
        in.ReadU32(hash);
    for (uint32_t &hash : tie.pending)
        in.ReadU32(hash);
    return in.Ok() && tag == TIE_TAG;
}

bool CGameDataFile::WriteIndexTie(const IndexTie &tie) {
    if (!FileExists(path)) return Fail("The database file " + Quoted(path) + " does not exist.");
    if (!ReadHeader() || !CanWrite()) return false;
    kes::BinaryWriter out;
    out.WriteU32(TIE_TAG);
    for (uint32_t hash : tie.current)
        out.WriteU32(hash);
    for (uint32_t hash : tie.pending)
        out.WriteU32(hash);
    if (!WriteFileAt(TIE_OFFSET, out.Data().data(), out.Size()))
        return Fail("Cannot write to the database file " + Quoted(path) + WriteReason() + ".");
    std::copy(out.Data().begin(), out.Data().end(), header.begin() + TIE_OFFSET);
    return true;
}

// Checks the magic of the header held in memory, so the header must have been read first.
bool CGameDataFile::CanWrite() {
    kes::BinaryReader in(header.data(), header.size());
    uint32_t magic = 0;
    if (!in.ReadU32(magic) || magic != MAGIC)
        return Fail("The file " + Quoted(path) + " is not a game database data file; it is left unchanged.");
    return true;
}

// The slots of record `id` in chain order. A chain must start at a first slot, end at a last slot within
// 200 slots, and run forwards (slots are always allocated in increasing order) through used slots of the
// loaded directory that start no other record; anything else is a damaged chain.
bool CGameDataFile::WalkChain(uint32_t id, std::vector<uint32_t> &slots) {
    // `IsLoadedSlot` keeps every `Entry` call below within the loaded pages.
    slots.clear();
    if (id >= SLOT_LIMIT || !IsLoadedSlot(id) || !(Entry(id) & FIRST_SLOT))
        return Fail("No record starts at slot " + std::to_string(id) + ".");
    const auto damaged = [&] {
        return "The database file " + Quoted(path) + " is damaged: the record at slot " + std::to_string(id);
    };
    uint32_t slot = id;
    while (true) {
        slots.push_back(slot);
        const uint32_t entry = Entry(slot);
        if (entry & LAST_SLOT) return true;
        if (slots.size() == MAX_RECORD_SLOTS)
            return Fail(damaged() + " has no end within " + std::to_string(MAX_RECORD_SLOTS) + " slots.");
        const uint32_t next = entry & NEXT_MASK;
        // A next slot at or below the current one would loop or run backwards, which is refused.
        if (next <= slot) return Fail(damaged() + " loops back to slot " + std::to_string(next) + ".");
        if (next >= SLOT_LIMIT || !IsLoadedSlot(next))
            return Fail(damaged() + " points past the data, to slot " + std::to_string(next) + ".");
        const uint32_t nextEntry = Entry(next);
        // A next slot that is free, or that starts another record, belongs to no chain of this
        // record.
        if (nextEntry == 0 || (nextEntry & FIRST_SLOT))
            return Fail(damaged() + " runs into slot " + std::to_string(next) + ", which is not its own.");
        slot = next;
    }
}

// A damaged directory may chain another record into the middle of this one; freeing the shared slot would
// then cost that record.
bool CGameDataFile::IsChainShared(const std::vector<uint32_t> &slots) {
    // Every entry with a successor is checked against this chain. Example: for the chain 5→9→12,
    // slot 7 pointing to 9 makes 9 shared, because 9's predecessor in the chain is 5, not 7. The
    // chain is sorted, so `lower_bound` finds 9.
    for (uint32_t block = 0; block < pages.size(); ++block) {
        for (uint32_t index = 0; index < SLOTS_PER_BLOCK; ++index) {
            const uint32_t entry = pages[block].entries[index];
            if (entry == 0 || (entry & LAST_SLOT)) continue;
            const uint32_t from = block * SLOTS_PER_BLOCK + index;
            const auto to = std::lower_bound(slots.begin() + 1, slots.end(), entry & NEXT_MASK);
            if (to != slots.end() && *to == (entry & NEXT_MASK) && *(to - 1) != from) {
                Fail("The database file " + Quoted(path) + " is damaged: slot " + std::to_string(*to) +
                     " belongs to the record at slot " + std::to_string(slots.front()) +
                     " and is also chained from slot " + std::to_string(from) + ".");
                return true;
            }
        }
    }
    return false;
}

int32_t CGameDataFile::WriteRecord(const uint8_t *bytes, std::size_t length) {
    if (!OpenOrCreate()) return -1;
    lastError.clear();
    if (length == 0 || bytes == nullptr) {
        Fail("An empty record is not stored.");
        return -1;
    }
    if (length > MAX_RECORD_SIZE) {
        Fail("A record of " + std::to_string(length) + " bytes is longer than " + std::to_string(MAX_RECORD_SIZE) +
             " bytes and is not stored.");
        return -1;
    }
    if (!CanWrite()) return -1;

    std::vector<uint32_t> slots;
    std::array<uint8_t, SLOT_SIZE> buffer;
    int64_t slot = FindFreeSlot();
    std::size_t done = 0;
    while (true) {
        // A failed page append ends the write. The slots written so far are still free in the
        // directory and will be reused.
        if (slot < 0) return -1;
        slots.push_back(static_cast<uint32_t>(slot));
        const std::size_t count = std::min<std::size_t>(SLOT_SIZE, length - done);
        buffer.fill(0);
        std::copy(bytes + done, bytes + done + count, buffer.begin());
        if (!WriteSlots(static_cast<uint32_t>(slot), buffer.data(), 1)) return -1;
        done += count;
        if (done >= length) break;
        slot = FindFreeSlotAfter(static_cast<uint32_t>(slot));
    }

    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Example: s0 gets `s1 | FIRST_SLOT`, s1 gets s2, and s2 gets `LAST_SLOT | NEXT_MASK`. A
        // record of one slot gets all three flags in its single entry.
        uint32_t entry = i + 1 < slots.size() ? slots[i + 1] : (LAST_SLOT | NEXT_MASK);
        if (i == 0) entry |= FIRST_SLOT;
        Entry(slots[i]) = entry;
    }
    // The slots increase, so each block is listed once, in ascending order.
    std::vector<uint32_t> blocks;
    for (uint32_t s : slots) {
        if (blocks.empty() || blocks.back() != s / SLOTS_PER_BLOCK) blocks.push_back(s / SLOTS_PER_BLOCK);
    }
    // While deferred, the pages are only marked dirty; `FlushDirectory` writes them later.
    if (deferred) {
        for (uint32_t block : blocks)
            dirtyPages[block] = true;
        // The hint moves past the new first slot; the scan skips the record's later slots when it
        // meets them.
        firstFreeHint = uint64_t(slots.front()) + 1;
        return static_cast<int32_t>(slots.front());
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // On a failed page write, the new entries are cleared and the pages written before it are
        // written again, so neither disk nor memory claims the slots.
        if (!WriteDirectoryPage(pages[blocks[i]])) {
            // Leave the directory as it was, on disk as far as it was changed, and in memory.
            const std::string error = lastError;
            for (uint32_t s : slots)
                Entry(s) = 0;
            for (std::size_t j = 0; j < i; ++j)
                WriteDirectoryPage(pages[blocks[j]]);
            lastError = error;
            return -1;
        }
    }
    firstFreeHint = uint64_t(slots.front()) + 1;
    return static_cast<int32_t>(slots.front());
}

// Answers false for a missing file, without creating it.
bool CGameDataFile::HoldsRecords() {
    if (!FileExists(path) || !Open()) return false;
    return std::any_of(pages.begin(), pages.end(), [](const DirectoryPage &page) {
        return std::any_of(page.entries.begin(), page.entries.end(), [](uint32_t entry) { return entry != 0; });
    });
}

// Returns the first slots of all records in ascending slot order, which is also file order.
std::vector<uint32_t> CGameDataFile::RecordIds() {
    std::vector<uint32_t> ids;
    if (!Open()) return ids;
    for (const DirectoryPage &page : pages)
        for (uint32_t i = 0; i < SLOTS_PER_BLOCK; ++i)
            if (page.entries[i] & FIRST_SLOT) ids.push_back(page.block * SLOTS_PER_BLOCK + i);
    return ids;
}

// Returns the record's slot count, or 0 on failure. `buffer` must hold whole slots, padding
// included; the chain is kept in the member `chain`.
int CGameDataFile::ReadRecord(std::span<uint8_t> buffer, uint32_t id) {
    if (!Open()) return 0;
    if (!WalkChain(id, chain)) return 0;
    if (buffer.size() < chain.size() * SLOT_SIZE) {
        Fail("The buffer cannot hold the record at slot " + std::to_string(id) + ".");
        return 0;
    }
    // Neighbouring slots of one block lie side by side in the file: one read each run.
    for (std::size_t i = 0; i < chain.size();) {
        std::size_t run = 1;
        // Example: the chain 4, 5, 6, 10 within one block is read as slots 4 to 6 in one call,
        // then slot 10.
        while (i + run < chain.size() && chain[i + run] == chain[i] + run &&
               chain[i + run] / SLOTS_PER_BLOCK == chain[i] / SLOTS_PER_BLOCK)
            ++run;
        if (!ReadSlots(chain[i], buffer.data() + i * SLOT_SIZE, static_cast<int>(run))) return 0;
        i += run;
    }
    return static_cast<int>(chain.size());
}

// The chain is walked twice, once to size `bytes` and once to read. `bytes` ends with the last
// slot's padding.
int CGameDataFile::ReadWholeRecord(std::vector<uint8_t> &bytes, uint32_t id) {
    bytes.clear();
    if (!Open()) return 0;
    const int slots = CountSlots(id);
    if (slots <= 0) return 0;
    bytes.resize(std::size_t(slots) * SLOT_SIZE);
    return ReadRecord(std::span(bytes), id);
}

int CGameDataFile::CountSlots(uint32_t id) {
    if (!Open()) return 0;
    return WalkChain(id, chain) ? static_cast<int>(chain.size()) : 0;
}

// A chain that another record runs into is refused as a whole. Every page from the first block to
// the last is rewritten, including pages that did not change.
int CGameDataFile::DeleteRecord(uint32_t id) {
    if (!OpenOrCreate()) return 0;
    lastError.clear();
    std::vector<uint32_t> slots;
    if (!CanWrite() || !WalkChain(id, slots) || IsChainShared(slots)) return 0;
    std::vector<uint32_t> saved;
    for (uint32_t s : slots) {
        saved.push_back(Entry(s));
        Entry(s) = 0;
    }
    const uint32_t firstBlock = slots.front() / SLOTS_PER_BLOCK;
    const uint32_t lastBlock = slots.back() / SLOTS_PER_BLOCK;
    for (uint32_t block = firstBlock; block <= lastBlock; ++block) {
        if (!WriteDirectoryPage(pages[block])) {
            // Keep the record: restore its entries in memory and in the pages already written.
            const std::string error = lastError;
            for (std::size_t i = 0; i < slots.size(); ++i)
                Entry(slots[i]) = saved[i];
            for (uint32_t b = firstBlock; b < block; ++b)
                WriteDirectoryPage(pages[b]);
            lastError = error;
            return 0;
        }
    }
    // The hint is lowered so the freed slots can be reused by the next `WriteRecord`.
    firstFreeHint = std::min<uint64_t>(firstFreeHint, slots.front());
    return 1;
}

// `step` is called with the number done and the total; a false answer stops the run. Missing or
// damaged records are skipped, and the reason for the last skipped one is left in `lastError`.
int CGameDataFile::DeleteRecords(std::span<const uint32_t> ids, const DeleteStep &step) {
    if (!OpenOrCreate()) return 0;
    lastError.clear();
    if (!CanWrite()) return 0;
    const int total = static_cast<int>(ids.size());
    // A refusal before anything was freed deletes nothing.
    if (step && !step(0, total)) return 0;
    // How many chains run into each slot (2 standing for more): a slot of a record that two chains run into
    // is shared, and the record keeps it.
    const std::size_t slotCount = pages.size() * SLOTS_PER_BLOCK;
    std::vector<uint8_t> pointers(slotCount, 0);
    for (const DirectoryPage &page : pages)
        for (uint32_t entry : page.entries)
            if (entry != 0 && !(entry & LAST_SLOT) && (entry & NEXT_MASK) < slotCount) {
                uint8_t &count = pointers[entry & NEXT_MASK];
                // The count stops at 2, since only "more than one" matters for the shared test.
                count = static_cast<uint8_t>(std::min(count + 1, 2));
            }

    std::vector<bool> dirty(pages.size(), false);
    // The entries freed since the last write of the pages, with what they held.
    std::vector<std::pair<uint32_t, uint32_t>> unwritten;
    // Starts at the current hint, so `writeDirty` can only lower it.
    uint64_t lowestFreed = firstFreeHint;
    int freed = 0;
    int freedOnDisk = 0;
    const auto writeDirty = [&] {
        for (std::size_t block = 0; block < pages.size(); ++block) {
            if (!dirty[block]) continue;
            if (!WriteDirectoryPage(pages[block])) {
                // The records freed since the last write are kept: their entries go back in memory and in the
                // pages written meanwhile (a slot that stays free on disk is written as used by the next write of
                // its page: at worst space left unused, never a record's slot given away).
                const std::string error = lastError;
                // Only the records freed since the last successful write are restored; those
                // written earlier stay deleted, and `freedOnDisk` counts them.
                for (const auto &[slot, entry] : unwritten)
                    Entry(slot) = entry;
                for (std::size_t b = 0; b < block; ++b)
                    if (dirty[b]) WriteDirectoryPage(pages[b]);
                lastError = error;
                return false;
            }
        }
        std::fill(dirty.begin(), dirty.end(), false);
        unwritten.clear();
        firstFreeHint = std::min<uint64_t>(firstFreeHint, lowestFreed);
        freedOnDisk = freed;
        return true;
    };

    // Example: with 10000 ids, the pages are written after 4096 and 8192 records and once more at
    // the end.
    constexpr int WRITE_EVERY = 4096;
    std::vector<uint32_t> slots;
    std::string kept;
    for (int done = 0; done < total; ++done) {
        if (!WalkChain(ids[std::size_t(done)], slots)) {
            kept = lastError;
            continue;
        }
        // A shared slot keeps the whole record, so no other chain loses one of its slots.
        const auto shared = std::find_if(slots.begin() + 1, slots.end(), [&](uint32_t s) { return pointers[s] > 1; });
        if (shared != slots.end()) {
            kept = "The database file " + Quoted(path) + " is damaged: slot " + std::to_string(*shared) +
                   " belongs to the record at slot " + std::to_string(slots.front()) +
                   " and is also chained from another slot.";
            continue;
        }
        for (uint32_t s : slots) {
            const uint32_t entry = Entry(s);
            // Lowering the successor's count lets a later id in this run that legitimately holds
            // that slot be freed.
            if (!(entry & LAST_SLOT)) --pointers[entry & NEXT_MASK];
            unwritten.emplace_back(s, entry);
            Entry(s) = 0;
            dirty[s / SLOTS_PER_BLOCK] = true;
        }
        lowestFreed = std::min<uint64_t>(lowestFreed, slots.front());
        ++freed;
        if ((done + 1) % WRITE_EVERY == 0 && done + 1 < total) {
            if (!writeDirty()) return freedOnDisk;
            // The pages were just written, so `freed` here equals what reached the disk.
            if (step && !step(done + 1, total)) return freed;
        }
    }
    if (!writeDirty()) return freedOnDisk;
    if (step) step(total, total);
    // `kept` is empty when every record was freed, so it clears any error left by the writes.
    lastError = kept;
    return freed;
}

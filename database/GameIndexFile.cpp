/*
 * Serializes game index entries as nine 32-bit words and a flags byte, and works with index files
 * laid out as an 8-byte header (magic, then entry count) followed by fixed-size entries.
 * CGameIndexStream::Open validates that layout, then Next reads entries in order through buffered
 * pieces and Rewind restarts at the first. CGameIndexFile::WriteFlags rewrites one entry's last
 * byte only after checking that the file's header and that entry still match memory.
 * CDuplicateTable finds entries by DuplicateKey with linear probing over the vector it was built
 * from.
 */
#include "database/GameIndexFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

// The key is the disk words minus recordId (word 4) and the flags, so two records of one game with
// different record ids compare equal.
std::array<uint32_t, 8> GameIndexEntry::DuplicateKey() const {
    return {uint32_t(redId),  uint32_t(blackId), uint32_t(eventId), date,
            uint32_t(check0), uint32_t(check1),  firstTwoMoves,     packed};
}

// All ten fields are read before Ok is checked once; on a short read false is returned and the
// entry keeps its old values.
bool GameIndexEntry::Read(kes::BinaryReader &in) {
    uint32_t words[9];
    uint8_t flagByte = 0;
    for (uint32_t &word : words)
        in.ReadU32(word);
    in.ReadU8(flagByte);
    if (!in.Ok()) return false;
    redId = static_cast<int32_t>(words[0]);
    blackId = static_cast<int32_t>(words[1]);
    eventId = static_cast<int32_t>(words[2]);
    date = words[3];
    recordId = static_cast<int32_t>(words[4]);
    check0 = static_cast<int32_t>(words[5]);
    check1 = static_cast<int32_t>(words[6]);
    firstTwoMoves = words[7];
    packed = words[8];
    flags = flagByte;
    return true;
}

// Same order as Read: 9 × 4 + 1 = 37 bytes, so the flags byte is each entry's last.
void GameIndexEntry::Write(kes::BinaryWriter &out) const {
    out.WriteI32(redId);
    out.WriteI32(blackId);
    out.WriteI32(eventId);
    out.WriteU32(date);
    out.WriteI32(recordId);
    out.WriteI32(check0);
    out.WriteI32(check1);
    out.WriteU32(firstTwoMoves);
    out.WriteU32(packed);
    out.WriteU8(flags);
}

int CGameIndexFile::WriteFlags(int i, uint8_t flags) {
    if (!IsLoaded()) return Fail("The index file \"" + path + "\" could not be read, so it is not written over.");
    if (i < 0 || i >= Count()) return Fail("The games index has no entry " + std::to_string(i + 1) + ".");
    constexpr std::size_t HEADER = 8;
    constexpr std::size_t SIZE = GameIndexEntry::MIN_DISK_SIZE;
    // Entry 2, for example, lies at 8 + 2 × 37 = 82, and its flags byte at 82 + 36 = 118.
    const uint64_t offset = HEADER + uint64_t(i) * SIZE;
    const std::string changed = "The index file \"" + path + "\" no longer holds the games read from it";
    kes::RegularFile file;
    std::string why;
    if (!file.Open(path, kes::RegularFile::Mode::ReadWrite, why))
        return Fail("Cannot write to the index file \"" + path + "\": " + why + ".");
    uint64_t size = 0;
    // A size other than header plus Count() entries means the file no longer holds this index, so
    // nothing is written.
    if (!file.Size(size) || size != HEADER + uint64_t(Count()) * SIZE) return Fail(changed + ".");
    // The count and the entry as memory holds them: what the byte written belongs to.
    kes::BinaryWriter expected;
    expected.WriteU32(MAGIC);
    expected.WriteI32(Count());
    std::array<uint8_t, HEADER> head{};
    std::array<uint8_t, SIZE> onDisk{};
    // The magic and count are serialized again and compared byte for byte with the file's header.
    if (file.ReadAt(0, head.data(), head.size()) != int64_t(head.size()) ||
        !std::equal(head.begin(), head.end(), expected.Data().begin()))
        return Fail(changed + ".");
    kes::BinaryWriter entry;
    entries[std::size_t(i)].Write(entry);
    // The whole stored entry, flags included, must equal memory's copy, so flags changed by
    // another program also refuse the write.
    if (file.ReadAt(offset, onDisk.data(), onDisk.size()) != int64_t(onDisk.size()) ||
        !std::equal(onDisk.begin(), onDisk.end(), entry.Data().begin()))
        return Fail(changed + ".");
    // Cleared so that a write failing without setting errno reports the generic reason, not a
    // stale one.
    errno = 0;
    if (!file.WriteAt(offset + SIZE - 1, &flags, 1))
        return Fail("Cannot write to the index file \"" + path +
                    "\": " + (errno != 0 ? std::strerror(errno) : "the file cannot be written") + ".");
    // Memory changes only after the byte is written, so a failed write leaves file and memory in
    // agreement.
    entries[std::size_t(i)].flags = flags;
    return 1;
}

// Leaves the stream empty and closed, so a later Next returns false at once.
int CGameIndexStream::Fail(const std::string &message) {
    lastError = message;
    count = 0;
    file.Close();
    return 0;
}

int CGameIndexStream::Open(const std::string &indexPath) {
    path = indexPath;
    file.Close();
    count = next = 0;
    blank = true;
    piece.clear();
    used = 0;
    lastError.clear();
    // A missing file opens as a blank index with count 0 and succeeds.
    if (!CDatabaseFile::FileExists(path)) return 1;
    std::string why;
    if (!file.Open(path, kes::RegularFile::Mode::Read, why))
        return Fail("Cannot read the index file \"" + path + "\": " + why);
    uint64_t size = 0;
    if (!file.Size(size)) return Fail("Cannot read the index file \"" + path + "\".");
    if (size == 0) return 1;
    blank = false;
    const std::string damaged = "The index file \"" + path + "\" is damaged: ";
    std::array<uint8_t, 8> head{};
    if (size < head.size()) return Fail(damaged + "it is shorter than its header.");
    if (file.ReadAt(0, head.data(), head.size()) != int64_t(head.size()))
        return Fail("Cannot read the index file \"" + path + "\".");
    kes::BinaryReader in(head.data(), head.size());
    uint32_t magic = 0;
    int32_t entries = 0;
    in.ReadU32(magic);
    in.ReadI32(entries);
    if (magic != CGameIndexFile::MAGIC)
        return Fail("The file \"" + path + "\" is not an index file of a game database.");
    if (entries < 0) return Fail(damaged + "its count of entries is negative.");
    // Example: 8 + 3 × 37 = 119 bytes leaves 111, exactly 3 entries; 120 bytes passes the first
    // test but fails the second.
    const uint64_t length = size - head.size();
    if (uint64_t(entries) * GameIndexEntry::MIN_DISK_SIZE > length)
        return Fail(damaged + "it ends before its " + std::to_string(entries) + " entries.");
    // Every entry takes the same bytes: a length beyond them is a count too low, which would drop the last games.
    if (uint64_t(entries) * GameIndexEntry::MIN_DISK_SIZE != length)
        return Fail(damaged + "its count of entries (" + std::to_string(entries) + ") disagrees with its length.");
    count = entries;
    return 1;
}

bool CGameIndexStream::Next(GameIndexEntry &entry) {
    if (next >= count) return false;
    constexpr std::size_t SIZE = GameIndexEntry::MIN_DISK_SIZE;
    // A piece always holds whole entries, so used advances in steps of 37 and reaches the piece's
    // end exactly.
    if (used + SIZE > piece.size()) {
        // Some thousand entries at a time.
        const std::size_t entries = std::min<std::size_t>(std::size_t(count - next), 4096);
        piece.resize(entries * SIZE);
        used = 0;
        const uint64_t offset = 8 + uint64_t(next) * SIZE;
        // The piece is cleared and next is not advanced, so a later call reads the same entry
        // again.
        if (file.ReadAt(offset, piece.data(), piece.size()) != int64_t(piece.size())) {
            piece.clear();
            lastError = "Cannot read the index file \"" + path + "\" (entry " + std::to_string(next + 1) + " of " +
                        std::to_string(count) + ").";
            return false;
        }
    }
    kes::BinaryReader in(piece.data() + used, SIZE);
    if (!entry.Read(in)) return false;
    used += SIZE;
    ++next;
    return true;
}

// Only the position resets; count and the open file are kept.
void CGameIndexStream::Rewind() {
    next = 0;
    piece.clear();
    used = 0;
}

void CDuplicateTable::Clear() {
    // Its memory too (assigning {} would keep the room).
    std::vector<uint32_t>().swap(slots);
    used = 0;
}

uint64_t CDuplicateTable::Hash(const std::array<uint32_t, 8> &key) {
    // FNV-1a over the eight words, then high bits folded down so the masked low bits depend on
    // them.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint32_t word : key) {
        hash ^= word;
        hash *= 0x100000001B3ull;
    }
    return hash ^ (hash >> 29);
}

void CDuplicateTable::Build(const std::vector<GameIndexEntry> &entries) {
    // A power of two at least 2n + 2, keeping the table under half full: 10 entries need 22,
    // giving 32 slots; Insert's mask needs the power of two.
    std::size_t size = 16;
    while (size < 2 * entries.size() + 2)
        size *= 2;
    slots.assign(size, 0);
    used = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        Insert(entries, static_cast<uint32_t>(i));
}

void CDuplicateTable::Add(const std::vector<GameIndexEntry> &entries, std::size_t index) {
    // When one more entry would pass half the slots, Build rehashes all of entries, which must
    // already hold index.
    if (2 * (used + 1) > slots.size()) {
        // Grows by building anew, with the new entry among the others.
        Build(entries);
        return;
    }
    Insert(entries, static_cast<uint32_t>(index));
}

void CDuplicateTable::Insert(const std::vector<GameIndexEntry> &entries, uint32_t index) {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = Hash(entries[index].DuplicateKey()) & mask;
    // The half-full bound guarantees an empty slot, so probing ends.
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    slots[slot] = index + 1;
    ++used;
}

int CDuplicateTable::Count(const std::vector<GameIndexEntry> &entries, const std::array<uint32_t, 8> &key) const {
    if (slots.empty()) return 0;
    const std::size_t mask = slots.size() - 1;
    int count = 0;
    // Counts only entries whose full key matches, since different keys share probe runs; indexes
    // beyond entries are skipped.
    for (std::size_t slot = Hash(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t index = slots[slot] - 1;
        if (index < entries.size() && entries[index].DuplicateKey() == key) ++count;
    }
    return count;
}

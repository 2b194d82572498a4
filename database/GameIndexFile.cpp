#include "database/GameIndexFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

std::array<uint32_t, 8> GameIndexEntry::DuplicateKey() const {
    return {uint32_t(redId),  uint32_t(blackId), uint32_t(eventId), date,
            uint32_t(check0), uint32_t(check1),  firstTwoMoves,     packed};
}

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
    const uint64_t offset = HEADER + uint64_t(i) * SIZE;
    const std::string changed = "The index file \"" + path + "\" no longer holds the games read from it";
    kes::RegularFile file;
    std::string why;
    if (!file.Open(path, kes::RegularFile::Mode::ReadWrite, why))
        return Fail("Cannot write to the index file \"" + path + "\": " + why + ".");
    uint64_t size = 0;
    if (!file.Size(size) || size != HEADER + uint64_t(Count()) * SIZE) return Fail(changed + ".");
    // The count and the entry as memory holds them: what the byte written belongs to.
    kes::BinaryWriter expected;
    expected.WriteU32(MAGIC);
    expected.WriteI32(Count());
    std::array<uint8_t, HEADER> head{};
    std::array<uint8_t, SIZE> onDisk{};
    if (file.ReadAt(0, head.data(), head.size()) != int64_t(head.size()) ||
        !std::equal(head.begin(), head.end(), expected.Data().begin()))
        return Fail(changed + ".");
    kes::BinaryWriter entry;
    entries[std::size_t(i)].Write(entry);
    if (file.ReadAt(offset, onDisk.data(), onDisk.size()) != int64_t(onDisk.size()) ||
        !std::equal(onDisk.begin(), onDisk.end(), entry.Data().begin()))
        return Fail(changed + ".");
    errno = 0;
    if (!file.WriteAt(offset + SIZE - 1, &flags, 1))
        return Fail("Cannot write to the index file \"" + path +
                    "\": " + (errno != 0 ? std::strerror(errno) : "the file cannot be written") + ".");
    entries[std::size_t(i)].flags = flags;
    return 1;
}

void CDuplicateTable::Clear() {
    // Its memory too (assigning {} would keep the room).
    std::vector<uint32_t>().swap(slots);
    used = 0;
}

uint64_t CDuplicateTable::Hash(const std::array<uint32_t, 8> &key) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint32_t word : key) {
        hash ^= word;
        hash *= 0x100000001B3ull;
    }
    return hash ^ (hash >> 29);
}

void CDuplicateTable::Build(const std::vector<GameIndexEntry> &entries) {
    std::size_t size = 16;
    while (size < 2 * entries.size() + 2)
        size *= 2;
    slots.assign(size, 0);
    used = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        Insert(entries, static_cast<uint32_t>(i));
}

void CDuplicateTable::Add(const std::vector<GameIndexEntry> &entries, std::size_t index) {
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
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    slots[slot] = index + 1;
    ++used;
}

int CDuplicateTable::Count(const std::vector<GameIndexEntry> &entries, const std::array<uint32_t, 8> &key) const {
    if (slots.empty()) return 0;
    const std::size_t mask = slots.size() - 1;
    int count = 0;
    for (std::size_t slot = Hash(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t index = slots[slot] - 1;
        if (index < entries.size() && entries[index].DuplicateKey() == key) ++count;
    }
    return count;
}

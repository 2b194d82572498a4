#pragma once

#include "database/IndexFile.h"
#include "platform/RegularFile.h"

#include <array>
#include <cstdint>
#include <vector>

// One game of the games index ("%s1.gid"), 37 bytes on disk: nine words and the flags byte.
struct GameIndexEntry {
    static constexpr std::size_t MIN_DISK_SIZE = 37;
    static constexpr uint8_t FLAG_NOTE = 1;
    static constexpr uint8_t FLAG_MARKED = 2;
    // The flag bits (the entry's last byte on disk) that the tie to the data file leaves out: a mark for deletion
    // may be written into the file in place.
    static constexpr uint8_t IGNORED_BY_TIE = FLAG_MARKED;
    static constexpr int NO_OPENING = 0x1FF;

    // w0, w1: player ids (indexes into the players index).
    int32_t redId = 0;
    int32_t blackId = 0;
    // w2: index into the events index, -1 for none.
    int32_t eventId = -1;
    // w3: PackedDate.
    uint32_t date = 0;
    // w4: the record id of the game's record in the data file.
    int32_t recordId = 0;
    // w5, w6: the low bytes of the record's two check words, sign-extended.
    int32_t check0 = 0;
    int32_t check1 = 0;
    // w7: the first move's (from << 8) | to in bits 0-15, the second move's in bits 16-31.
    uint32_t firstTwoMoves = 0;
    // w8: bits 0-2 GameResult, bits 4-13 ply count (modulo 1024), bits 14-22 opening index.
    uint32_t packed = 0;
    uint8_t flags = 0;

    static uint32_t Pack(int result, int plyCount, int openingIndex) {
        return (((uint32_t(openingIndex) & 0x1FF) << 10 | (uint32_t(plyCount) & 0x3FF)) << 4) | (uint32_t(result) & 7);
    }
    int Result() const { return static_cast<int>(packed & 7); }
    int PlyCount() const { return static_cast<int>((packed >> 4) & 0x3FF); }
    int OpeningIndex() const { return static_cast<int>((packed >> 14) & 0x1FF); }
    bool IsNote() const { return (flags & FLAG_NOTE) != 0; }
    bool IsMarked() const { return (flags & FLAG_MARKED) != 0; }

    // The words that the duplicate test compares: all but the record id and the flags.
    std::array<uint32_t, 8> DuplicateKey() const;
    bool IsDuplicateOf(const GameIndexEntry &other) const { return DuplicateKey() == other.DuplicateKey(); }

    bool Read(kes::BinaryReader &in);
    void Write(kes::BinaryWriter &out) const;
    std::size_t DiskSize() const { return MIN_DISK_SIZE; }
};

// The entries of a games index by their duplicate key, for the duplicate test of every game added: an
// open-addressing table of entry indexes, at most half full, whose keys are read from the entries themselves, so
// that it takes 8 bytes a game or less (a map of the keys took about 70).
class CDuplicateTable {
public:
    void Clear();
    // Every entry of the index.
    void Build(const std::vector<GameIndexEntry> &entries);
    // Entry `index`, added to the index since the table was built.
    void Add(const std::vector<GameIndexEntry> &entries, std::size_t index);
    // How many entries hold the key.
    int Count(const std::vector<GameIndexEntry> &entries, const std::array<uint32_t, 8> &key) const;

private:
    static uint64_t Hash(const std::array<uint32_t, 8> &key);
    void Insert(const std::vector<GameIndexEntry> &entries, uint32_t index);

    // Entry index + 1; 0 is an empty slot.
    std::vector<uint32_t> slots;
    std::size_t used = 0;
};

// The entries of a games index file read in order through one handle, a piece at a time: a pass that needs each
// entry once (a merge of a large database) holds a piece of the index, not the index. The entries are the file's as
// it was opened, also when another program replaces the file meanwhile.
class CGameIndexStream {
public:
    // Opens the file and checks it as a load does: its magic, and a count of entries that its length holds
    // exactly. A missing or empty file is an empty index (WasBlank). 1/0, the reason in GetLastError.
    int Open(const std::string &path);
    int Count() const { return count; }
    bool WasBlank() const { return blank; }
    // The next entry; false after the last one, or when the file cannot be read (the reason in GetLastError).
    bool Next(GameIndexEntry &entry);
    // Reads from the first entry again.
    void Rewind();
    const std::string &GetLastError() const { return lastError; }

private:
    int Fail(const std::string &message);

    std::string path;
    kes::RegularFile file;
    int32_t count = 0;
    int32_t next = 0;
    bool blank = false;
    // The piece read, and where its next entry begins.
    std::vector<uint8_t> piece;
    std::size_t used = 0;
    std::string lastError;
};

// The games index: every game, and the database note, in database order.
class CGameIndexFile : public CIndexFile<GameIndexEntry> {
public:
    // Changes the flags of entry i in the file itself, one byte where the entry lies, and then in memory; the
    // rest of the file is left as it is. Refused (0, nothing written) unless the file holds exactly the entries
    // in memory up to the flags being changed: an index that another program has rewritten is not patched.
    int WriteFlags(int i, uint8_t flags);
};

#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// One position of the opening book.
struct BookEntry {
    uint32_t keyLow = 0;
    uint32_t keyHigh = 0; // orders as a signed number
    alignas(std::atomic_ref<uint16_t>::required_alignment) uint16_t flags = 0;
};

// Flag bits of a book entry.
constexpr uint16_t BOOK_FOR_RED = 0x0001;   // reached by a red move
constexpr uint16_t BOOK_FOR_BLACK = 0x0002; // reached by a black move
constexpr uint16_t BOOK_MARKS = 0x00FC;     // the browser's two marks, bits 2-4 and 5-7
constexpr int BOOK_RED_WEIGHT_SHIFT = 8;    // red's weight 0..15 in bits 8-11
constexpr int BOOK_BLACK_WEIGHT_SHIFT = 12; // black's weight 0..15 in bits 12-15

// The opening book: positions sorted by PositionKey, read from and written to "Opening.dat".
// Lookups may run on any thread; only the marks ever change after loading, and they are read and written as
// atomic words, so a lookup never sees a torn entry.
class COpeningBook {
public:
    static constexpr uint32_t MAGIC = 0x00600379;
    static constexpr uint32_t VERSION = 1;
    static constexpr std::size_t HEADER_SIZE = 256;
    static constexpr std::size_t ENTRY_SIZE = 10;

    COpeningBook();
    virtual ~COpeningBook();

    // Reads the book from a file. Answers 0, with the reason in error, when the file cannot be read or is not
    // a well-formed book; the book is then empty. Remembers the path for SetFlags.
    int Load(const std::filesystem::path &path, std::string &error);
    // Replaces the file with the book as one step. Answers 0, with the reason in error, on failure; the old
    // file is then left whole.
    int Save(const std::filesystem::path &path, std::string &error) const;

    // The file image: parsing one (the book is empty when it answers false) and making one.
    bool Read(std::span<const uint8_t> bytes, std::string &error);
    std::vector<uint8_t> Write() const;

    // Replaces the entries, which must be sorted and unique (for a book maker); answers false otherwise.
    bool SetEntries(std::vector<BookEntry> entries);

    // The index of the key's entry when the entry is in the book for the side (SIDE_RED or the other); else -1.
    int Find(uint32_t keyLow, uint32_t keyHigh, int side) const;
    int Find(uint64_t key, int side) const {
        return Find(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), side);
    }
    // 1 and the entry's index when the key is present; else 0 and the index where it would be inserted.
    int FindIndex(uint32_t keyLow, uint32_t keyHigh, int &index) const;
    // Replaces the two marks (bits 2-7 of marks) of the key's entry and rewrites the file it was loaded from.
    // Answers 0 and changes nothing when the key is absent, the file cannot be written, or the file read
    // did not hold exactly its count of entries (a book read short is never written over the whole one).
    int SetFlags(uint32_t keyLow, uint32_t keyHigh, uint32_t marks, std::string &error);

    int GetCount() const { return static_cast<int>(entries.size()); }
    // The entry at an index from Find or FindIndex; an empty entry for an index out of range.
    BookEntry GetEntry(int index) const;
    uint16_t GetFlags(int index) const { return GetEntry(index).flags; }
    const std::filesystem::path &GetPath() const { return path; }

    // Keys order by the high word as a signed number, then the low word.
    static bool KeyLess(uint32_t lowA, uint32_t highA, uint32_t lowB, uint32_t highB) {
        if (highA != highB) return static_cast<int32_t>(highA) < static_cast<int32_t>(highB);
        return lowA < lowB;
    }

    // Why the book as read must not be written back (its count disagrees with the file's size), or empty.
    const std::string &GetDamage() const { return damage; }

private:
    void Clear();

    std::array<uint8_t, HEADER_SIZE> header;
    std::vector<BookEntry> entries;
    std::filesystem::path path;
    std::string damage;
};

// Where the shipped "Opening.dat" is.
std::filesystem::path GetOpeningBookPath();

// What to tell the user about a book read only in part (its count disagrees with its size): which file, and how
// many entries were read; empty for a book read whole, an empty book and a missing one.
std::string DamagedBookNotice(const COpeningBook &book);

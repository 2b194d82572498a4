/*
 * Keeps the opening book as a sorted vector of ten-byte entries behind a 256-byte header, and
 * moves it between that vector and a file image. Load reads the file and hands its bytes to Read,
 * which checks the magic number, reads up to the header's count of entries and refuses any run
 * that is not strictly ascending. Save writes the image made by Write in one step. Lookups bisect
 * the vector through FindIndex, and SetFlags changes one entry's marks and rewrites the file at
 * the path Load remembered. After loading, the flags word is touched only through relaxed
 * atomic_ref loads and stores.
 */
#include "engine/OpeningBook.h"

#include "engine/Types.h"

#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The text fills bytes 16 to 58 of the header; the assert keeps its length from changing unseen.
constexpr std::string_view HEADER_TEXT = "Opening book of Kes, file format version 1.";
static_assert(HEADER_TEXT.size() == 43);

// The header holds the magic number in bytes 0-3, the version in 4-7, the entry count in 8-11 and
// the text from byte 16.
constexpr std::size_t COUNT_OFFSET = 8;
constexpr std::size_t TEXT_OFFSET = 16;

// The largest book file read; far above any real book, it keeps a foreign file from filling the memory.
constexpr std::size_t MAX_BOOK_FILE_SIZE =
    COpeningBook::HEADER_SIZE + COpeningBook::ENTRY_SIZE * (std::size_t(1) << 24);

uint16_t LoadFlags(const BookEntry &entry) {
    // atomic_ref needs a non-const reference, so the const is cast away; the load itself writes
    // nothing.
    return std::atomic_ref<uint16_t>(const_cast<uint16_t &>(entry.flags)).load(std::memory_order_relaxed);
}

void StoreFlags(BookEntry &entry, uint16_t flags) {
    std::atomic_ref<uint16_t>(entry.flags).store(flags, std::memory_order_relaxed);
}

// Little-endian: the value 1 at offset 4 becomes the bytes 01 00 00 00.
void PutU32(std::array<uint8_t, COpeningBook::HEADER_SIZE> &header, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        header[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The order is strict, so a key present twice fails as well as one out of place; empty and
// one-entry vectors pass.
bool Ascending(const std::vector<BookEntry> &entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const BookEntry &a = entries[i - 1];
        const BookEntry &b = entries[i];
        if (!COpeningBook::KeyLess(a.keyLow, a.keyHigh, b.keyLow, b.keyHigh)) return false;
    }
    return true;
}

} // namespace

COpeningBook::COpeningBook() {
    header.fill(0);
    PutU32(header, 0, MAGIC);
    PutU32(header, 4, VERSION);
    std::memcpy(header.data() + TEXT_OFFSET, HEADER_TEXT.data(), HEADER_TEXT.size());
}

COpeningBook::~COpeningBook() = default;

void COpeningBook::Clear() {
    entries.clear();
    damage.clear();
    PutU32(header, COUNT_OFFSET, 0);
}

int COpeningBook::Load(const std::filesystem::path &file, std::string &error) {
    path = file;
    std::vector<uint8_t> bytes;
    // A read failure leaves the book empty; the path stays set either way, and SetFlags later
    // writes there.
    if (!kes::ReadFileBytes(file, bytes, error, MAX_BOOK_FILE_SIZE)) {
        Clear();
        return 0;
    }
    if (!Read(bytes, error)) {
        error = kes::Utf8OfPath(file) + ": " + error;
        return 0;
    }
    return 1;
}

bool COpeningBook::Read(std::span<const uint8_t> bytes, std::string &error) {
    Clear();
    kes::BinaryReader reader(bytes);
    std::array<uint8_t, HEADER_SIZE> image;
    uint32_t magic = 0;
    if (!reader.ReadBytes(image.data(), image.size())) {
        error = "the file is shorter than an opening book's header";
        return false;
    }
    kes::BinaryReader(image.data(), image.size()).ReadU32(magic);
    if (magic != MAGIC) {
        error = "the file is not an opening book";
        return false;
    }
    uint32_t count = 0;
    kes::BinaryReader(image.data() + COUNT_OFFSET, 4).ReadU32(count);

    // A file that ends early keeps the entries it holds; the count never drives the allocation.
    std::vector<BookEntry> read;
    // Example: a count of 3 in a 281-byte file leaves 25 bytes after the header, so room is
    // reserved for 2 entries; the third entry cannot be read whole, the loop stops, and the book
    // keeps 2 entries marked as damaged.
    read.reserve(std::min<std::size_t>(count, reader.Remaining() / ENTRY_SIZE));
    for (uint32_t i = 0; i < count; ++i) {
        BookEntry entry;
        if (!reader.ReadU32(entry.keyLow) || !reader.ReadU32(entry.keyHigh) || !reader.ReadU16(entry.flags)) break;
        read.push_back(entry);
    }
    // Lookups bisect: a file out of order or with a key twice is refused whole.
    if (!Ascending(read)) {
        error = "the opening book's entries are out of order";
        return false;
    }
    // Bytes left over after the counted entries also count as damage, yet the book is still
    // accepted; only SetFlags refuses to write it.
    if (read.size() != count || reader.Remaining() != 0)
        damage = "the opening book's count of entries (" + std::to_string(count) + ") disagrees with its size (" +
                 std::to_string(bytes.size()) + " bytes), so it is not written";
    // The header read from the file is kept whole, so its text and any other bytes come back on
    // Write; only the count is set to the number of entries read.
    header = image;
    entries = std::move(read);
    PutU32(header, COUNT_OFFSET, static_cast<uint32_t>(entries.size()));
    return true;
}

std::vector<uint8_t> COpeningBook::Write() const {
    std::array<uint8_t, HEADER_SIZE> image = header;
    PutU32(image, COUNT_OFFSET, static_cast<uint32_t>(entries.size()));
    kes::BinaryWriter writer;
    writer.WriteBytes(image.data(), image.size());
    for (const BookEntry &entry : entries) {
        writer.WriteU32(entry.keyLow);
        writer.WriteU32(entry.keyHigh);
        writer.WriteU16(LoadFlags(entry));
    }
    return writer.Take();
}

int COpeningBook::Save(const std::filesystem::path &file, std::string &error) const {
    // A book that was never loaded, and was filled only by SetEntries, has no path to write to.
    if (file.empty()) {
        error = "the opening book has no file";
        return 0;
    }
    const std::vector<uint8_t> bytes = Write();
    return kes::WriteFileAtomically(file, bytes, error) ? 1 : 0;
}

bool COpeningBook::SetEntries(std::vector<BookEntry> sorted) {
    // An unsorted vector leaves the book as it was; sorted entries are whole, so clearing damage
    // lets them be written again.
    if (!Ascending(sorted)) return false;
    entries = std::move(sorted);
    damage.clear();
    PutU32(header, COUNT_OFFSET, static_cast<uint32_t>(entries.size()));
    return true;
}

int COpeningBook::FindIndex(uint32_t keyLow, uint32_t keyHigh, int &index) const {
    int low = 0;
    // Bisects with KeyLess. When the key is absent, low ends at the first entry greater than it,
    // which is the place to insert it; in an empty book that place is 0.
    int high = GetCount() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const BookEntry &entry = entries[mid];
        if (entry.keyLow == keyLow && entry.keyHigh == keyHigh) {
            index = mid;
            return 1;
        }
        if (KeyLess(keyLow, keyHigh, entry.keyLow, entry.keyHigh))
            high = mid - 1;
        else
            low = mid + 1;
    }
    index = low;
    return 0;
}

int COpeningBook::Find(uint32_t keyLow, uint32_t keyHigh, int side) const {
    int index = 0;
    if (!FindIndex(keyLow, keyHigh, index)) return -1;
    // Any side other than SIDE_RED checks the black bit.
    const uint16_t sideBit = side == SIDE_RED ? BOOK_FOR_RED : BOOK_FOR_BLACK;
    return (LoadFlags(entries[index]) & sideBit) ? index : -1;
}

BookEntry COpeningBook::GetEntry(int index) const {
    if (index < 0 || index >= GetCount()) return BookEntry{};
    const BookEntry &entry = entries[index];
    return BookEntry{entry.keyLow, entry.keyHigh, LoadFlags(entry)};
}

int COpeningBook::SetFlags(uint32_t keyLow, uint32_t keyHigh, uint32_t marks, std::string &error) {
    // A book read short must never overwrite the whole file, so its marks cannot change.
    if (!damage.empty()) {
        error = kes::Utf8OfPath(path) + ": " + damage;
        return 0;
    }
    int index = 0;
    if (!FindIndex(keyLow, keyHigh, index)) {
        error = "the position is not in the opening book";
        return 0;
    }
    BookEntry &entry = entries[index];
    const uint16_t old = LoadFlags(entry);
    // Only bits 2-7 change. Example: flags 0x1203 with marks 0x24 become 0x1227, and the side bits
    // and weights stay.
    StoreFlags(entry, static_cast<uint16_t>((old & ~BOOK_MARKS) | (marks & BOOK_MARKS)));
    // Save writes the entire book; on failure the old flags come back.
    if (!Save(path, error)) {
        // Memory keeps agreeing with the file the user has.
        StoreFlags(entry, old);
        return 0;
    }
    return 1;
}

std::filesystem::path GetOpeningBookPath() {
    return kes::DataFilePath("Opening.dat");
}

std::string DamagedBookNotice(const COpeningBook &book) {
    if (book.GetDamage().empty()) return {};
    return "The opening book " + kes::Utf8OfPath(book.GetPath()) + " is damaged: only " + std::to_string(book.GetCount()) +
           " of its entries were read, and its marks cannot be changed.";
}

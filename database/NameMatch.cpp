#include "database/NameMatch.h"

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool ClubsFit(std::string_view a, std::string_view b) {
    return a.empty() || b.empty() || EqualsIgnoringAsciiCase(a, b);
}

void CNameLookup::Clear() {
    // Its memory too (assigning {} would keep the room).
    std::vector<uint64_t>().swap(slots);
    synced = 0;
}

uint32_t CNameLookup::Hash(std::string_view name) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 0x100000001B3ull;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// At least twice the room the names need (the table is made anew when it is past half full, twice as large): a large
// index's table costs two to four slots a name, not four to eight.
void CNameLookup::Reset(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * (count + 1))
        size *= 2;
    slots.assign(size, 0);
    synced = 0;
}

void CNameLookup::Insert(uint32_t hash, std::size_t position) {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = hash & mask;
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    slots[slot] = uint64_t(hash) << 32 | (uint64_t(position) + 1);
}

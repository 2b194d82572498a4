#pragma once

#include "platform/TextHelpers.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

// Player and event names are compared ignoring the case of ASCII letters only; other bytes (any code page)
// must be equal.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The club rule (for events, their places): two clubs fit when either is empty or they are equal ignoring case.
bool ClubsFit(std::string_view a, std::string_view b);

// The positions of a list's names by name ignoring ASCII case, so a lookup costs the same however long the
// list is. It follows a list that grows at its end or is cut back at its end (Sync); a list changed in any
// other way needs Clear. An open-addressing table of positions and their names' hashes, at most half full, whose
// names are read from the list itself: 16 bytes a name or less (a map of lower-case copies took about 150).
class CNameLookup {
public:
    void Clear();
    // Brings the lookup up to the list's current length; name(i) gives the name of position i.
    template <typename NameOf> void Sync(std::size_t count, NameOf name) {
        // A list cut back (a change taken back, which is rare) or grown past half the table: the table is made
        // anew, in the order of the positions, so that the positions of one name keep increasing along its probe.
        if (count < synced || 2 * (count + 1) > slots.size()) Reset(count);
        for (; synced < count; ++synced)
            Insert(Hash(name(synced)), synced);
    }
    // The first position, in the list's order, for which take(i) answers true among the positions whose name
    // may equal `name` ignoring ASCII case (take compares the names); -1 when take takes none.
    template <typename Take> int FindFirst(std::string_view name, Take take) const {
        if (slots.empty()) return -1;
        const uint32_t hash = Hash(name);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
            if (uint32_t(slots[slot] >> 32) != hash) continue;
            const int position = static_cast<int>(uint32_t(slots[slot]) - 1);
            if (take(position)) return position;
        }
        return -1;
    }

private:
    static uint32_t Hash(std::string_view name);
    void Reset(std::size_t count);
    void Insert(uint32_t hash, std::size_t position);

    // The hash of the name (high half) and its position + 1 (low half); 0 is an empty slot.
    std::vector<uint64_t> slots;
    std::size_t synced = 0;
};

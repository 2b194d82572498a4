/*
 * Reads and writes player index entries and finds or appends a player by name and club. Reading
 * takes texts either as new shared texts or from a pool. FindOrAdd first brings the name lookup up
 * to the entry count, so entries appended since the last call are searched too.
 */
#include "database/PlayerIndexFile.h"

#include "database/NameMatch.h"

namespace {

template <typename TextOf> bool ReadPlayer(kes::BinaryReader &in, PlayerIndexEntry &entry, TextOf textOf) {
    uint8_t titleByte = 0;
    uint32_t ratingWord = 0;
    // Read into one buffer of the thread: the entries make no string each.
    thread_local std::string text;
    in.ReadU8(titleByte);
    in.ReadArchiveString(text);
    entry.name = textOf(text);
    in.ReadArchiveString(text);
    entry.club = textOf(text);
    in.ReadU32(ratingWord);
    // One check after all four reads: title and rating are set only when every read succeeded,
    // though name and club are already assigned by then.
    if (!in.Ok()) return false;
    entry.title = titleByte;
    entry.rating = static_cast<int32_t>(ratingWord);
    return true;
}

} // namespace

bool PlayerIndexEntry::Read(kes::BinaryReader &in) {
    return ReadPlayer(in, *this, [](std::string_view text) { return SharedText(text); });
}

bool PlayerIndexEntry::Read(kes::BinaryReader &in, SharedTextPool &texts) {
    return ReadPlayer(in, *this, [&texts](std::string_view text) { return texts.Get(text); });
}

void PlayerIndexEntry::Write(kes::BinaryWriter &out) const {
    out.WriteU8(static_cast<uint8_t>(title));
    out.WriteArchiveString(name);
    out.WriteArchiveString(club);
    out.WriteI32(rating);
}

int CPlayerIndexFile::FindOrAdd(std::string_view name, std::string_view club, PlayerTitle title, int rating) {
    if (name.empty()) return -1;
    lookup.Sync(entries.size(), [this](std::size_t i) { return entries[i].name.View(); });
    const int found = lookup.FindFirst(name, [&](int i) {
        const PlayerIndexEntry &entry = entries[static_cast<std::size_t>(i)];
        return EqualsIgnoringAsciiCase(entry.name, name) && ClubsFit(entry.club, club);
    });
    if (found >= 0) return found;
    // The new entry is not put in the lookup here; the next call's Sync adds it.
    entries.push_back({SharedText(name), SharedText(club), title, rating});
    return static_cast<int>(entries.size()) - 1;
}

#include "database/PlayerIndexFile.h"

#include "database/NameMatch.h"

bool PlayerIndexEntry::Read(kes::BinaryReader &in) {
    uint8_t titleByte = 0;
    uint32_t ratingWord = 0;
    in.ReadU8(titleByte);
    in.ReadArchiveString(name);
    in.ReadArchiveString(club);
    in.ReadU32(ratingWord);
    if (!in.Ok()) return false;
    title = titleByte;
    rating = static_cast<int32_t>(ratingWord);
    return true;
}

void PlayerIndexEntry::Write(kes::BinaryWriter &out) const {
    out.WriteU8(static_cast<uint8_t>(title));
    out.WriteArchiveString(name);
    out.WriteArchiveString(club);
    out.WriteI32(rating);
}

int CPlayerIndexFile::FindOrAdd(const std::string &name, const std::string &club, PlayerTitle title, int rating) {
    if (name.empty()) return -1;
    lookup.Sync(entries.size(), [this](std::size_t i) -> const std::string & { return entries[i].name; });
    const int found = lookup.FindFirst(name, [&](int i) {
        const PlayerIndexEntry &entry = entries[static_cast<std::size_t>(i)];
        return EqualsIgnoringAsciiCase(entry.name, name) && ClubsFit(entry.club, club);
    });
    if (found >= 0) return found;
    entries.push_back({name, club, title, rating});
    return static_cast<int>(entries.size()) - 1;
}

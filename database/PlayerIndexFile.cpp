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
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlayerIndexEntry &entry = entries[i];
        if (!EqualsIgnoringAsciiCase(entry.name, name)) continue;
        if (ClubsFit(entry.club, club)) return static_cast<int>(i);
    }
    entries.push_back({name, club, title, rating});
    return static_cast<int>(entries.size()) - 1;
}

#include "database/EventIndexFile.h"

#include "database/NameMatch.h"

bool EventIndexEntry::Read(kes::BinaryReader &in) {
    uint32_t numberWord = 0;
    std::string placeText;
    in.ReadArchiveString(name);
    in.ReadArchiveString(placeText);
    place = std::string_view(placeText);
    in.ReadU32(numberWord);
    in.ReadU32(date);
    in.ReadU32(secondDate);
    if (!in.Ok()) return false;
    number = static_cast<int32_t>(numberWord);
    return true;
}

void EventIndexEntry::Write(kes::BinaryWriter &out) const {
    out.WriteArchiveString(name);
    out.WriteArchiveString(place);
    out.WriteI32(number);
    out.WriteU32(date);
    out.WriteU32(secondDate);
}

int CEventIndexFile::FindOrAdd(std::string name, std::string_view place, int number, uint32_t date,
                               uint32_t secondDate) {
    if (name.empty()) return -1;
    lookup.Sync(entries.size(), [this](std::size_t i) -> const std::string & { return entries[i].name; });
    const int found = lookup.FindFirst(name, [&](int i) {
        const EventIndexEntry &entry = entries[static_cast<std::size_t>(i)];
        if (!EqualsIgnoringAsciiCase(entry.name, name)) return false;
        // The stored spelling wins.
        name = entry.name;
        return entry.number == number && entry.date == date && ClubsFit(entry.place, place);
    });
    if (found >= 0) return found;
    entries.push_back({name, place, number, date, secondDate});
    return static_cast<int>(entries.size()) - 1;
}

/*
 * Reads and writes the entries of the events index and finds an event or appends it through a name
 * lookup. Both `Read` overloads share one template and differ only in how each text becomes a
 * `SharedText`: as a copy of its own, or taken from a pool. `FindOrAdd` first brings the lookup up
 * to date with the entries, then reuses stored spellings and places for an appended event.
 */
#include "database/EventIndexFile.h"

#include "database/NameMatch.h"

namespace {

// Fields are read in disk order: name, place, number, date, second date. One check of `Ok` after
// all the reads covers any short field.
template <typename TextOf> bool ReadEvent(kes::BinaryReader &in, EventIndexEntry &entry, TextOf textOf) {
    uint32_t numberWord = 0;
    // Read into one buffer of the thread: a million entries make no string each.
    thread_local std::string text;
    in.ReadArchiveString(text);
    entry.name = textOf(text);
    in.ReadArchiveString(text);
    entry.place = textOf(text);
    in.ReadU32(numberWord);
    in.ReadU32(entry.date);
    in.ReadU32(entry.secondDate);
    if (!in.Ok()) return false;
    // The number is stored as an unsigned word and turned back into the signed number `Write`
    // wrote.
    entry.number = static_cast<int32_t>(numberWord);
    return true;
}

} // namespace

bool EventIndexEntry::Read(kes::BinaryReader &in) {
    return ReadEvent(in, *this, [](std::string_view text) { return SharedText(text); });
}

bool EventIndexEntry::Read(kes::BinaryReader &in, SharedTextPool &texts) {
    return ReadEvent(in, *this, [&texts](std::string_view text) { return texts.Get(text); });
}

void EventIndexEntry::Write(kes::BinaryWriter &out) const {
    out.WriteArchiveString(name);
    out.WriteArchiveString(place);
    out.WriteI32(number);
    out.WriteU32(date);
    out.WriteU32(secondDate);
}

int CEventIndexFile::FindOrAdd(std::string_view name, std::string_view place, int number, uint32_t date,
                               uint32_t secondDate) {
    if (name.empty()) return -1;
    // `Sync` adds to the lookup the entries appended since its last use, so entries pushed below
    // are found by the next call.
    lookup.Sync(entries.size(), [this](std::size_t i) { return entries[i].name.View(); });
    // The stored spelling wins: the last entry of an equal name gives the name of an event appended.
    SharedText spelled;
    SharedText samePlace;
    // The visitor notes the stored spelling and an identical place along the way, even for
    // candidates that do not match, so an appended event reuses their texts.
    const int found = lookup.FindFirst(name, [&](int i) {
        const EventIndexEntry &entry = entries[static_cast<std::size_t>(i)];
        if (!EqualsIgnoringAsciiCase(entry.name, name)) return false;
        spelled = entry.name;
        if (entry.place == place) samePlace = entry.place;
        return entry.number == number && entry.date == date && ClubsFit(entry.place, place);
    });
    if (found >= 0) return found;
    // The name and place passed in are copied only when no entry of that name supplied them.
    entries.push_back({spelled.empty() ? SharedText(name) : spelled, samePlace.empty() ? SharedText(place) : samePlace,
                       number, date, secondDate});
    return static_cast<int>(entries.size()) - 1;
}

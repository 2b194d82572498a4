#pragma once

#include "database/IndexFile.h"
#include "database/NameMatch.h"
#include "database/SharedText.h"

#include <cstdint>
#include <string>
#include <string_view>

// One event of the events index ("%s3.gid"); on disk: name, place, event number, date, second date. The index
// holds an event for every number and date of a name, mostly in a place of few: each entry shares its texts.
struct EventIndexEntry {
    static constexpr std::size_t MIN_DISK_SIZE = 14;

    SharedText name;
    SharedText place;
    int32_t number = 0;
    uint32_t date = 0;
    uint32_t secondDate = 0;

    bool Read(kes::BinaryReader &in);
    // Takes the texts from the pool: equal texts of the entries read share their bytes.
    bool Read(kes::BinaryReader &in, SharedTextPool &texts);
    void Write(kes::BinaryWriter &out) const;
    std::size_t DiskSize() const {
        return 12 + kes::BinaryWriter::ArchiveStringSize(name.size()) +
               kes::BinaryWriter::ArchiveStringSize(place.size());
    }
};

// The events index: each distinct event once.
class CEventIndexFile : public CIndexFile<EventIndexEntry> {
public:
    // The index of the first event with the same number and date, a name equal ignoring ASCII case, and
    // places that pass the club rule of the players; else the event is appended, spelled as the last entry
    // of an equal name spells it. -1 for an empty name. The second date is not compared.
    // Found through a lookup by name, as the players are. An event appended shares its name, and its place where
    // it can, with the events of that name.
    int FindOrAdd(std::string_view name, std::string_view place, int number, uint32_t date, uint32_t secondDate);

    // Lets go of the lookup by name (made again by the next FindOrAdd).
    void ForgetLookup() { lookup.Clear(); }

protected:
    void EntriesReplaced() override { lookup.Clear(); }

private:
    CNameLookup lookup;
};

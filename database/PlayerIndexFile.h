#pragma once

#include "database/IndexFile.h"
#include "database/NameMatch.h"
#include "database/SharedText.h"
#include "game/GameHeader.h"

#include <string_view>

// One player of the players index ("%s2.gid"); on disk: title (one byte), name, club, rating.
// Its texts are shared: a club is kept once however many players name it.
struct PlayerIndexEntry {
    static constexpr std::size_t MIN_DISK_SIZE = 7;

    SharedText name;
    SharedText club;
    PlayerTitle title = 0;
    int32_t rating = 0;

    bool Read(kes::BinaryReader &in);
    // Takes the texts from the pool: equal texts of the entries read share their bytes.
    bool Read(kes::BinaryReader &in, SharedTextPool &texts);
    void Write(kes::BinaryWriter &out) const;
    std::size_t DiskSize() const {
        return 5 + kes::BinaryWriter::ArchiveStringSize(name.size()) +
               kes::BinaryWriter::ArchiveStringSize(club.size());
    }
};

// The players index: each distinct player once.
class CPlayerIndexFile : public CIndexFile<PlayerIndexEntry> {
public:
    // The index of the first player whose name equals `name` ignoring ASCII case and whose club is empty,
    // or the given club is empty, or the clubs are equal ignoring case; else the player is appended. -1
    // for an empty name. Title and rating are neither compared nor updated.
    // Found through a lookup by name, so adding a game costs the same however many players the index holds.
    int FindOrAdd(std::string_view name, std::string_view club, PlayerTitle title, int rating);

    // Lets go of the lookup by name (made again by the next FindOrAdd).
    void ForgetLookup() { lookup.Clear(); }

protected:
    void EntriesReplaced() override { lookup.Clear(); }

private:
    CNameLookup lookup;
};

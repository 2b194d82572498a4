#pragma once

#include "database/IndexFile.h"
#include "database/NameMatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A text that is mostly empty, in the room of a pointer (an empty std::string takes four): an event's place, which
// a database of a million events seldom names.
class RareText {
public:
    RareText() = default;
    RareText(std::string_view text) { *this = text; }
    RareText(const char *text) : RareText(std::string_view(text)) {}
    RareText(const std::string &text) : RareText(std::string_view(text)) {}
    RareText(const RareText &other) : RareText(other.View()) {}
    RareText(RareText &&) noexcept = default;
    RareText &operator=(const RareText &other) { return *this = other.View(); }
    RareText &operator=(RareText &&) noexcept = default;
    RareText &operator=(std::string_view text) {
        text_ = text.empty() ? nullptr : std::make_unique<std::string>(text);
        return *this;
    }
    std::string_view View() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return View(); }
    bool empty() const { return !text_; }
    friend bool operator==(const RareText &a, const RareText &b) { return a.View() == b.View(); }

private:
    std::unique_ptr<std::string> text_;
};

// One event of the events index ("%s3.gid"); on disk: name, place, event number, date, second date.
struct EventIndexEntry {
    static constexpr std::size_t MIN_DISK_SIZE = 14;

    std::string name;
    RareText place;
    int32_t number = 0;
    uint32_t date = 0;
    uint32_t secondDate = 0;

    bool Read(kes::BinaryReader &in);
    void Write(kes::BinaryWriter &out) const;
    std::size_t DiskSize() const {
        return 12 + kes::BinaryWriter::ArchiveStringSize(name.size()) +
               kes::BinaryWriter::ArchiveStringSize(place.View().size());
    }
};

// The events index: each distinct event once.
class CEventIndexFile : public CIndexFile<EventIndexEntry> {
public:
    // The index of the first event with the same number and date, a name equal ignoring ASCII case, and
    // places that pass the club rule of the players; else the event is appended, spelled as the last entry
    // of an equal name spells it. -1 for an empty name. The second date is not compared.
    // Found through a lookup by name, as the players are.
    int FindOrAdd(std::string name, std::string_view place, int number, uint32_t date, uint32_t secondDate);

protected:
    void EntriesReplaced() override { lookup.Clear(); }

private:
    CNameLookup lookup;
};

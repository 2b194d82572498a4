#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kes {

// The user's profile: named sections of named entries, each holding an integer, a string or a block of bytes.
//
// Reads take the value to answer when the entry cannot give one. An entry that is missing, or whose stored
// value is not of the asked type, answers that default: a string (or a number too big for 32 bits) where an
// integer is asked, bytes where a string is asked. So a hand-edited or foreign value never reads as anything
// but a default or a well-formed value of the asked type; ranges are the caller's to check.
class IProfile {
public:
    virtual ~IProfile() = default;

    virtual int GetInt(const std::string &section, const std::string &entry, int def) const = 0;
    virtual std::string GetString(const std::string &section, const std::string &entry,
                                  const std::string &def) const = 0;
    // Empty when the entry is missing or holds no well-formed block of bytes.
    virtual std::optional<std::vector<std::uint8_t>> GetBinary(const std::string &section,
                                                               const std::string &entry) const = 0;

    // Writes answer false when the profile could not store the value.
    virtual bool WriteInt(const std::string &section, const std::string &entry, int value) = 0;
    virtual bool WriteString(const std::string &section, const std::string &entry, const std::string &value) = 0;
    virtual bool WriteBinary(const std::string &section, const std::string &entry,
                             const std::vector<std::uint8_t> &value) = 0;
    // Removes an entry, so that reads answer their default; true when the entry is gone (also when it was
    // missing), false when the profile could not remove it.
    virtual bool Remove(const std::string &section, const std::string &entry) = 0;
};

} // namespace kes

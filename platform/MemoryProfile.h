#pragma once

#include "platform/Profile.h"

#include <map>
#include <utility>
#include <variant>

namespace kes {

// A profile held in memory. Each entry keeps the type it was last written with, so a test can plant a value
// of the wrong type (a string where an integer is read) and see the reader fall back to its default.
class MemoryProfile : public IProfile {
public:
    using Value = std::variant<int, std::string, std::vector<std::uint8_t>>;

    int GetInt(const std::string &section, const std::string &entry, int def) const override;
    std::string GetString(const std::string &section, const std::string &entry, const std::string &def) const override;
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string &section,
                                                       const std::string &entry) const override;

    bool WriteInt(const std::string &section, const std::string &entry, int value) override;
    bool WriteString(const std::string &section, const std::string &entry, const std::string &value) override;
    bool WriteBinary(const std::string &section, const std::string &entry,
                     const std::vector<std::uint8_t> &value) override;
    bool Remove(const std::string &section, const std::string &entry) override;

    // The stored value, whatever its type; null when the entry is missing.
    const Value *Find(const std::string &section, const std::string &entry) const;
    std::size_t Size() const { return entries.size(); }
    const std::map<std::pair<std::string, std::string>, Value> &Entries() const { return entries; }

private:
    std::map<std::pair<std::string, std::string>, Value> entries;
};

} // namespace kes

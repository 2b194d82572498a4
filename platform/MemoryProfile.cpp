/*
 * Keeps every entry in one ordered map keyed by the (section, entry) pair, each value a variant of
 * integer, string or bytes. Writes go through the map's operator[], so a write adds the entry or
 * replaces both its value and its type. Reads go through Find and then std::get_if, so a missing
 * entry and one holding another type both answer the caller's default.
 */
#include "platform/MemoryProfile.h"

namespace kes {

const MemoryProfile::Value *MemoryProfile::Find(const std::string &section, const std::string &entry) const {
    const auto it = entries.find({section, entry});
    // The pointer goes into the map's node. It stays valid until that entry is erased, though a
    // later write changes the value it points to.
    return it == entries.end() ? nullptr : &it->second;
}

bool MemoryProfile::Remove(const std::string &section, const std::string &entry) {
    // Erasing a missing key does nothing, so the answer is true in both cases, as the interface
    // asks.
    entries.erase({section, entry});
    return true;
}

int MemoryProfile::GetInt(const std::string &section, const std::string &entry, int def) const {
    const Value *value = Find(section, entry);
    const int *number = value ? std::get_if<int>(value) : nullptr;
    return number ? *number : def;
}

std::string MemoryProfile::GetString(const std::string &section, const std::string &entry,
                                     const std::string &def) const {
    const Value *value = Find(section, entry);
    const std::string *text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : def;
}

std::optional<std::vector<std::uint8_t>> MemoryProfile::GetBinary(const std::string &section,
                                                                  const std::string &entry) const {
    const Value *value = Find(section, entry);
    const auto *bytes = value ? std::get_if<std::vector<std::uint8_t>>(value) : nullptr;
    if (!bytes) return std::nullopt;
    return *bytes;
}

bool MemoryProfile::WriteInt(const std::string &section, const std::string &entry, int value) {
    entries[{section, entry}] = value;
    return true;
}

bool MemoryProfile::WriteString(const std::string &section, const std::string &entry, const std::string &value) {
    entries[{section, entry}] = value;
    return true;
}

bool MemoryProfile::WriteBinary(const std::string &section, const std::string &entry,
                                const std::vector<std::uint8_t> &value) {
    entries[{section, entry}] = value;
    return true;
}

} // namespace kes

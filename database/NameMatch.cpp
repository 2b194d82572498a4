#include "database/NameMatch.h"

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool ClubsFit(std::string_view a, std::string_view b) {
    return a.empty() || b.empty() || EqualsIgnoringAsciiCase(a, b);
}

void CNameLookup::Clear() {
    positions.clear();
    keys.clear();
}

void CNameLookup::Add(std::string_view name) {
    std::string key = AsciiLowerCopy(name);
    positions[key].push_back(static_cast<int>(keys.size()));
    keys.push_back(std::move(key));
}

// Positions were added in increasing order, so each one cut off is the last of its name's list.
void CNameLookup::CutTo(std::size_t count) {
    while (keys.size() > count) {
        const auto found = positions.find(keys.back());
        if (found != positions.end()) {
            found->second.pop_back();
            if (found->second.empty()) positions.erase(found);
        }
        keys.pop_back();
    }
}

const std::vector<int> *CNameLookup::Find(std::string_view name) const {
    const auto found = positions.find(AsciiLowerCopy(name));
    return found == positions.end() ? nullptr : &found->second;
}

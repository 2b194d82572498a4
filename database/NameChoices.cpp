#include "database/NameChoices.h"

#include "database/NameMatch.h"

#include <algorithm>

namespace {

bool Less(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix);
}

} // namespace

CNameChoices::CNameChoices(std::vector<std::string> sorted) {
    auto texts = std::make_shared<const std::vector<std::string>>(std::move(sorted));
    names.assign(texts->begin(), texts->end());
    owner = std::move(texts);
}

std::size_t CNameChoices::LowerBound(std::string_view text) const {
    return std::size_t(std::lower_bound(names.begin(), names.end(), text,
                                        [](std::string_view name, std::string_view key) { return Less(name, key); }) -
                       names.begin());
}

std::pair<std::size_t, std::size_t> CNameChoices::PrefixRange(std::string_view prefix) const {
    const std::size_t first = LowerBound(prefix);
    // The names with the prefix follow each other from the first one on.
    const auto end = std::partition_point(names.begin() + std::ptrdiff_t(first), names.end(),
                                          [prefix](std::string_view name) { return StartsWith(name, prefix); });
    return {first, std::size_t(end - names.begin())};
}

int CNameChoices::Find(std::string_view name) const {
    const std::size_t at = LowerBound(name);
    return at < names.size() && EqualsIgnoringAsciiCase(names[at], name) ? int(at) : -1;
}

/*
 * Holds a list of names sorted ignoring ASCII case as numbers into shared packed texts, with
 * numbers past those texts read from a list of fixed views, and searches it by binary search.
 * LowerBound is the base: PrefixRange starts from it and Find checks the name it lands on. The
 * searches are right only when the names were sorted in the same order as Less.
 */
#include "database/NameChoices.h"

#include "database/NameMatch.h"

#include <algorithm>

namespace {

bool Less(std::string_view a, std::string_view b) {
    // Bytes are lowered for ASCII only and compared as unsigned, so bytes above 127 sort after
    // every ASCII letter.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix);
}

} // namespace

CNameChoices::CNameChoices(const std::vector<std::string> &sorted) {
    auto packed = std::make_shared<PackedTexts>();
    ids.reserve(sorted.size());
    for (const std::string &name : sorted) {
        // Each name's number is its place in the new packed list, so the numbers run 0, 1, 2 in
        // the given order.
        ids.push_back(uint32_t(packed->size()));
        packed->push_back(name);
    }
    texts = std::move(packed);
}

std::vector<std::string> CNameChoices::Names() const {
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (uint32_t id : ids)
        names.emplace_back(TextOf(id));
    return names;
}

std::size_t CNameChoices::LowerBound(std::string_view text) const {
    return std::size_t(std::lower_bound(ids.begin(), ids.end(), text,
                                        [this](uint32_t id, std::string_view key) { return Less(TextOf(id), key); }) -
                       ids.begin());
}

std::pair<std::size_t, std::size_t> CNameChoices::PrefixRange(std::string_view prefix) const {
    const std::size_t first = LowerBound(prefix);
    // The names with the prefix follow each other from the first one on.
    const auto end = std::partition_point(ids.begin() + std::ptrdiff_t(first), ids.end(),
                                          [this, prefix](uint32_t id) { return StartsWith(TextOf(id), prefix); });
    return {first, std::size_t(end - ids.begin())};
}

int CNameChoices::Find(std::string_view name) const {
    const std::size_t at = LowerBound(name);
    return at < ids.size() && EqualsIgnoringAsciiCase(At(at), name) ? int(at) : -1;
}

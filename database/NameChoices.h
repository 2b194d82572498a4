#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The names a name box offers, sorted ignoring ASCII case: found by prefix and by whole name in a binary
// search, so a box of 50,000 players answers a typed letter as quickly as one of fifty.
class CNameChoices {
public:
    CNameChoices() = default;
    // `sorted` must be in the order of LessIgnoringAsciiCase (SearchPlayerChoices gives it).
    explicit CNameChoices(std::vector<std::string> sorted) : names(std::move(sorted)) {}

    std::size_t Count() const { return names.size(); }
    const std::string &At(std::size_t i) const { return names[i]; }
    const std::vector<std::string> &Names() const { return names; }

    // The first position whose name is not below `text` ignoring ASCII case (Count() when none).
    std::size_t LowerBound(std::string_view text) const;
    // The positions [first, last) of the names that begin with `prefix` ignoring ASCII case.
    std::pair<std::size_t, std::size_t> PrefixRange(std::string_view prefix) const;
    // The position of the name equal to `name` ignoring ASCII case (the first such), -1 when none.
    int Find(std::string_view name) const;

private:
    std::vector<std::string> names;
};

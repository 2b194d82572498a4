#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The names a name box offers, sorted ignoring ASCII case: found by prefix and by whole name in a binary
// search, so a box of 50,000 players answers a typed letter as quickly as one of fifty. The names may be views of
// texts that another object holds (the names game list rows share), which the choices then keep.
class CNameChoices {
public:
    CNameChoices() = default;
    // `sorted` must be in the order of LessIgnoringAsciiCase (SearchPlayerChoices gives it).
    explicit CNameChoices(std::vector<std::string> sorted);
    // Views of texts that `owner` keeps, in the same order.
    CNameChoices(std::vector<std::string_view> sorted, std::shared_ptr<const void> owner)
        : names(std::move(sorted)), owner(std::move(owner)) {}

    std::size_t Count() const { return names.size(); }
    std::string_view At(std::size_t i) const { return names[i]; }
    // A copy of the names.
    std::vector<std::string> Names() const { return {names.begin(), names.end()}; }

    // The first position whose name is not below `text` ignoring ASCII case (Count() when none).
    std::size_t LowerBound(std::string_view text) const;
    // The positions [first, last) of the names that begin with `prefix` ignoring ASCII case.
    std::pair<std::size_t, std::size_t> PrefixRange(std::string_view prefix) const;
    // The position of the name equal to `name` ignoring ASCII case (the first such), -1 when none.
    int Find(std::string_view name) const;

private:
    std::vector<std::string_view> names;
    std::shared_ptr<const void> owner;
};

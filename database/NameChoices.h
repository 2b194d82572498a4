#pragma once

#include "database/GameList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The names a name box offers, sorted ignoring ASCII case: found by prefix and by whole name in a binary
// search, so a box of 50,000 players answers a typed letter as quickly as one of fifty. The names are texts of a
// packed list, by number (the names game list rows share, which the choices then keep): four bytes a name.
class CNameChoices {
public:
    CNameChoices() = default;
    // `sorted` must be in the order of LessIgnoringAsciiCase (SearchPlayerChoices gives it).
    explicit CNameChoices(const std::vector<std::string> &sorted);
    // The texts numbered by `sorted`, in that order; a number past the texts is one of `fixed` (texts that outlive
    // the choices, as literals do).
    CNameChoices(std::shared_ptr<const PackedTexts> texts, std::vector<uint32_t> sorted,
                 std::vector<std::string_view> fixed = {})
        : texts(std::move(texts)), ids(std::move(sorted)), fixed(std::move(fixed)) {}

    std::size_t Count() const { return ids.size(); }
    std::string_view At(std::size_t i) const { return TextOf(ids[i]); }
    // A copy of the names.
    std::vector<std::string> Names() const;

    // The first position whose name is not below `text` ignoring ASCII case (Count() when none).
    std::size_t LowerBound(std::string_view text) const;
    // The positions [first, last) of the names that begin with `prefix` ignoring ASCII case.
    std::pair<std::size_t, std::size_t> PrefixRange(std::string_view prefix) const;
    // The position of the name equal to `name` ignoring ASCII case (the first such), -1 when none.
    int Find(std::string_view name) const;

private:
    std::string_view TextOf(uint32_t id) const {
        const std::size_t count = texts ? texts->size() : 0;
        return id < count ? (*texts)[id] : fixed[id - count];
    }

    std::shared_ptr<const PackedTexts> texts;
    std::vector<uint32_t> ids;
    std::vector<std::string_view> fixed;
};

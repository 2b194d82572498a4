#pragma once

#include "platform/TextHelpers.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Player and event names are compared ignoring the case of ASCII letters only; other bytes (any code page)
// must be equal.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The club rule (for events, their places): two clubs fit when either is empty or they are equal ignoring case.
bool ClubsFit(std::string_view a, std::string_view b);

// The positions of a list's names by name ignoring ASCII case, so a lookup costs the same however long the
// list is. It follows a list that grows at its end or is cut back at its end (Sync); a list changed in any
// other way needs Clear. The positions of one name are in increasing order.
class CNameLookup {
public:
    void Clear();
    // Brings the lookup up to the list's current length; name(i) gives the name of position i.
    template <typename NameOf> void Sync(std::size_t count, NameOf name) {
        if (count < keys.size()) CutTo(count);
        for (std::size_t i = keys.size(); i < count; ++i)
            Add(name(i));
    }
    // The positions whose name equals `name` ignoring ASCII case (possibly stale when the list was changed
    // in place: callers compare the names again); nullptr when there are none.
    const std::vector<int> *Find(std::string_view name) const;

private:
    void Add(std::string_view name);
    void CutTo(std::size_t count);

    std::unordered_map<std::string, std::vector<int>> positions;
    std::vector<std::string> keys;
};

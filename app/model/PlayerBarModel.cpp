/*
 * Keeps the Player Bar's window-free rules: a combo's list of recent entries, the order focus
 * moves through the eight combos, and reading a title from combo text.
 */
#include "app/model/PlayerBarModel.h"

#include <algorithm>

int RememberEntry(std::vector<std::string> &entries, const std::string &text) {
    if (text.empty()) return -1;
    const auto found = std::find(entries.begin(), entries.end(), text);
    if (found != entries.end()) return static_cast<int>(found - entries.begin());
    entries.insert(entries.begin(), text);
    // Once a new entry pushes the list past PLAYER_COMBO_ENTRIES, the oldest entry is dropped.
    if (entries.size() > static_cast<size_t>(PLAYER_COMBO_ENTRIES)) entries.resize(PLAYER_COMBO_ENTRIES);
    return 0;
}

int NextPlayerCombo(int index, PlayerKind redKind, PlayerKind blueKind) {
    if (index == 3) return blueKind == PLAYER_ENGINE ? 0 : 4;
    if (index == 7) return redKind == PLAYER_ENGINE ? 4 : 0;
    return index + 1;
}

PlayerTitle ParseComboTitle(const std::string &text) {
    std::string title = text;
    // Strips every trailing dot and space, so "MR. " is parsed as "MR".
    while (!title.empty() && (title.back() == '.' || title.back() == ' '))
        title.pop_back();
    return ParsePlayerTitle(title);
}

#pragma once

#include "game/GameHeader.h"

#include <string>
#include <vector>

// The Player Bar's rules that need no window.

// At most this many recent entries stay in a combo.
constexpr int PLAYER_COMBO_ENTRIES = 15;

// A combo's recent entries: the text goes to the top when missing (an empty text changes nothing); at most 15
// stay. Answers the text's index.
int RememberEntry(std::vector<std::string> &entries, const std::string &text);
// Where Enter or Tab goes from combo `index` (0-3 red's title, name, rating, place; 4-7 blue's): along the side,
// from the last red combo to the first blue one unless blue is the engine's (then back to red's first), from the
// last blue one to red's first unless red is the engine's (then to blue's first).
int NextPlayerCombo(int index, PlayerKind redKind, PlayerKind blueKind);
// The title a combo's text names; a trailing dot ("MR.", "MS.") is read as well.
PlayerTitle ParseComboTitle(const std::string &text);

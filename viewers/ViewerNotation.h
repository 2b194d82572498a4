#pragma once

#include <array>
#include <string>

// The viewers' token texts, indexed by the token codes of the standard notation: set 0 Vietnamese letters,
// set 1 English letters.
extern const std::array<std::array<std::string, 36>, 2> VIEWER_TOKEN_TEXTS;

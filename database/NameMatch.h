#pragma once

#include <string_view>

// Player and event names are compared ignoring the case of ASCII letters only; other bytes (any code page)
// must be equal.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The club rule (for events, their places): two clubs fit when either is empty or they are equal ignoring case.
bool ClubsFit(std::string_view a, std::string_view b);
char AsciiLower(char c);

#pragma once

#include <array>

// The country list of the Country/City combos: four first, then the countries of the world in alphabetical
// order.
extern const std::array<const char *, 235> COUNTRY_NAMES;

#pragma once

#include "engine/TimeBudget.h"

#include <array>
#include <atomic>
#include <cstdint>

// The game clocks in ticks of half a second: a total and one per side index (black 0, red 1). Only the board
// view's timer advances them and a new game resets them; the engine gets their reading when a search is
// handed to it.
extern std::atomic<uint32_t> g_nClockTotal;
extern std::array<std::atomic<uint32_t>, 2> g_nClockSide;

// Sets all three counters to 0.
void ResetGameClocks();

// The counters as they stand now.
ClockReading ReadGameClocks();

#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The game clocks in half-second ticks: a total and one counter per side index (0 black, 1 red). Only the board
// view's timer advances them; a new or loaded game sets them; the time budgets and the tournament time test
// read them, also on the engine thread.
extern std::atomic<uint32_t> g_nClockTotal;
extern std::array<std::atomic<uint32_t>, 2> g_nClockSide;

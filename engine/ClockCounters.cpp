/*
 * Storage for the shared half-second game clocks, all starting at zero.
 */
#include "engine/ClockCounters.h"

std::atomic<uint32_t> g_nClockTotal{0};
std::array<std::atomic<uint32_t>, 2> g_nClockSide{};

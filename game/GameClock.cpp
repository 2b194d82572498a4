#include "game/GameClock.h"

std::atomic<uint32_t> g_nClockTotal{0};
std::array<std::atomic<uint32_t>, 2> g_nClockSide{};

void ResetGameClocks() {
    g_nClockTotal = 0;
    g_nClockSide[0] = 0;
    g_nClockSide[1] = 0;
}

ClockReading ReadGameClocks() {
    ClockReading reading;
    reading.side = {g_nClockSide[0].load(), g_nClockSide[1].load()};
    reading.total = g_nClockTotal.load();
    return reading;
}

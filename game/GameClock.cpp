/*
 * Sets, ticks and reads the game's half-second counters for each side and their total; Set makes
 * the total the two sides' sum.
 */
#include "game/GameClock.h"

void CGameClock::Reset() {
    Set(0, 0);
}

void CGameClock::Set(uint32_t black, uint32_t red) {
    side[0] = black;
    side[1] = red;
    total = black + red;
}

uint32_t CGameClock::Tick(int sideIndex) {
    ++side[sideIndex];
    return ++total;
}

ClockReading CGameClock::Read() const {
    ClockReading reading;
    reading.side = {side[0].load(), side[1].load()};
    reading.total = total.load();
    return reading;
}

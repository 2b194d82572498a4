#pragma once

#include "engine/TimeBudget.h"

#include <array>
#include <atomic>
#include <cstdint>

// The clocks of one game in ticks of half a second: one counter per side index (black 0, red 1) and a total.
// The game owns them; the board view's timer advances them through the game flow, a new or loaded game sets
// them, and the engine gets their reading when a search is handed to it. The counters are atomic, so a reader on
// another thread than the ticking one sees whole values.
class CGameClock {
public:
    // All three counters to 0.
    void Reset();
    // A loaded game's clocks: both sides' counters, and the total as their sum.
    void Set(uint32_t black, uint32_t red);
    void SetSide(int sideIndex, uint32_t ticks) { side[sideIndex] = ticks; }
    void SetTotal(uint32_t ticks) { total = ticks; }

    uint32_t Side(int sideIndex) const { return side[sideIndex].load(); }
    uint32_t Total() const { return total.load(); }
    // The whole seconds a side has used.
    int SideSeconds(int sideIndex) const { return static_cast<int>(Side(sideIndex) / 2); }

    // One tick of a side's time: its counter and the total. Answers the new total.
    uint32_t Tick(int sideIndex);
    // One tick of the total alone, while no player's time runs. Answers the new total.
    uint32_t TickTotal() { return ++total; }

    // The counters as they stand now.
    ClockReading Read() const;

private:
    std::array<std::atomic<uint32_t>, 2> side{};
    std::atomic<uint32_t> total{0};
};

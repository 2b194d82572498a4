#pragma once

#include "app/Settings.h"
#include "engine/Engine.h"
#include "engine/GameClock.h"
#include "engine/Position.h"

#include <gtest/gtest.h>

#include <memory>

namespace searchtest {

// Settings for tests: no log, no book, a depth limit, the smallest hash table.
inline CSettings TestSettings() {
    CSettings defaults; // points g_pSettings at itself until it goes
    defaults.SetDefaults();
    CSettings settings(defaults);
    settings.m_nLog = 0;
    settings.m_nOpBk = 0;
    settings.m_nHash = 0;
    settings.m_nHSz = 1;
    settings.m_nLimM = 4 | 2;
    settings.m_nLimD = 8;
    return settings;
}

inline std::unique_ptr<CEngine> MakeEngine(const CSettings &settings = TestSettings()) {
    auto engine = std::make_unique<CEngine>(settings);
    engine->settings = settings;
    engine->ClearSearchTables();
    return engine;
}

// Puts a position from ten rows of letters into the engine with `side` to move and an empty history.
inline void SetBoard(CPosition &position, const std::array<std::string_view, 10> &rows, int side) {
    position.currentEntry = 0;
    position.lastEntry = 0;
    position.sideToMove = side;
    position.otherSide = OtherSide(side);
    const Board board = detail::BoardFromRows(rows);
    ASSERT_TRUE(position.SetupFromBoard(board));
    position.standardStart = 0;
}

} // namespace searchtest

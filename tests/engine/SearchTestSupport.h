#pragma once

#include "engine/Engine.h"
#include "engine/Position.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string_view>

namespace searchtest {

// A quiet middle game, for a search of a few plies (a test sets the side to move).
inline const std::array<std::string_view, 10> MIDDLE_GAME = {
    "r.eakae.r", ".........", ".cn....c.", "p.p.p.p.p", ".........",
    "..P......", "P...P.P.P", ".C..C.N..", ".........", "R.EAKAE.R",
};

// Options for tests: no log, no book, a depth limit, the smallest hash table.
inline EngineOptions TestOptions() {
    EngineOptions options;
    options.log = 0;
    options.useBook = 0;
    options.autoHash = 0;
    options.hashMegabytes = 1;
    options.levelMode = LEVEL_NORMAL | LEVEL_DEPTH;
    options.depthLimit = 8;
    return options;
}

inline std::unique_ptr<CEngine> MakeSearchEngine(const EngineOptions &options = TestOptions()) {
    auto engine = std::make_unique<CEngine>(options);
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

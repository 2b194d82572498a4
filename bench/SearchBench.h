#pragma once

#include "app/Settings.h"
#include "engine/Engine.h"
#include "engine/Position.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

// The positions of the search benchmark and their node counts: each searched to SEARCH_BENCH_DEPTH with fresh
// tables, a 16 MB hash and no book. The counts are the search's signature: a change that should not alter the
// search must not alter them (tests/engine/SearchSignatureTest.cpp pins them).

constexpr uint32_t SEARCH_BENCH_DEPTH = 7;

struct SearchBenchPosition {
    const char *name;
    std::array<std::string_view, 10> rows;
    int side;
    // Nodes searched to SEARCH_BENCH_DEPTH.
    uint64_t nodes;
    // The game's start (its opening development terms count); `rows` then show the initial setup.
    bool initial = false;
};

inline constexpr SearchBenchPosition SEARCH_BENCH_POSITIONS[] = {
    {"InitialPosition",
     {"rneakaenr", ".........", ".c.....c.", "p.p.p.p.p", ".........", ".........", "P.P.P.P.P", ".C.....C.",
      ".........", "RNEAKAENR"},
     SIDE_RED,
     413155,
     true},
    {"CentralCannons",
     {"r.eakae.r", ".........", ".cn....c.", "p.p.p.p.p", ".........", "..P......", "P...P.P.P", ".C..C.N..",
      ".........", "R.EAKAE.R"},
     SIDE_BLACK,
     711492},
    {"OpenFiles",
     {"..eakaer.", ".........", "n.c...n..", "p...p.p.p", "..p......", "......P..", "P.P.P...P", "..N.C.N..",
      ".R.......", "..EAKAE.R"},
     SIDE_RED,
     210989},
    {"KnightsAndCannons",
     {"...akae..", "....r....", "..n.e..c.", "p...p...p", "..p...p..", "......P..", "P.P.C...P", "....N....",
      "...RA....", "..E.KAE.."},
     SIDE_RED,
     366229},
    {"RookEnding",
     {"...ak....", "....a....", "....e....", "..p...p..", ".........", "..P......", "....r...P", ".........",
      "....A....", "...AK..R."},
     SIDE_BLACK,
     14098},
    // From master games: two middle games and an ending with knight and cannon against rook and knight.
    {"RookRaid",
     {"..e.kae..", "....a..R.", "r.c.c.n..", "p.C.p...p", "..p..rp..", "......P..", "P.nRP...P", "..N.E.N.C",
      ".........", "..EAKA..."},
     SIDE_RED,
     605285},
    {"FlankCannon",
     {"..eakae..", ".........", "..n...c.n", "p.p.p.p.C", ".........", "..P.c....", "P.....P.P", "C...E.N..",
      "....A....", ".N..KAE.."},
     SIDE_RED,
     239568},
    {"KnightCannonEnding",
     {"...k.a...", "....a....", "..n.e.N.e", ".........", "p...r..Cp", "..E......", "P........", "....EA...",
      "....A....", "....KC..."},
     SIDE_RED,
     110594},
};

inline CSettings SearchBenchSettings() {
    CSettings defaults; // g_pSettings until it goes out of scope
    defaults.SetDefaults();
    CSettings settings(defaults);
    settings.m_nLog = 0;
    settings.m_nOpBk = 0;
    settings.m_nHash = 0;
    settings.m_nHSz = 16;
    settings.m_nLimM = LEVEL_NORMAL | LEVEL_DEPTH;
    settings.m_nLimD = static_cast<int>(SEARCH_BENCH_DEPTH);
    return settings;
}

// Clears the engine's tables, sets the position up and searches it to the depth in the engine's settings;
// false when the position is not a valid set-up.
inline bool PrepareSearchBench(CEngine &engine, const SearchBenchPosition &position) {
    engine.ClearHashTables();
    engine.ClearEvalCache();
    engine.ClearSearchTables();
    if (position.initial) {
        engine.SetInitialPosition();
        return true;
    }
    engine.currentEntry = engine.lastEntry = 0;
    engine.sideToMove = position.side;
    engine.otherSide = OtherSide(position.side);
    if (!engine.SetupFromBoard(detail::BoardFromRows(position.rows))) return false;
    engine.standardStart = 0;
    return true;
}

inline std::unique_ptr<CEngine> MakeSearchBenchEngine(const CSettings &settings) {
    auto engine = std::make_unique<CEngine>(settings);
    engine->settings = settings;
    return engine;
}

#pragma once

#include "engine/Engine.h"
#include "engine/Position.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

// The positions of the search benchmark and their node counts: each searched to SEARCH_BENCH_DEPTH with fresh
// tables, no book, and a hash of 16 MB or of Kes's default size. The counts are the search's signature: a change
// that should not alter the search must not alter them (tests/engine/SearchSignatureTest.cpp pins them).

constexpr uint32_t SEARCH_BENCH_DEPTH = 7;
constexpr uint32_t SEARCH_BENCH_HASH_MB = 16;
// Kes's automatic hash size on every machine with 2 GB of memory or more: two tables of 256 MB.
constexpr uint32_t SEARCH_BENCH_DEFAULT_HASH_MB = HASH_SIZE_LIMIT_MB;

struct SearchBenchPosition {
    const char *name;
    std::array<std::string_view, 10> rows;
    int side;
    // Nodes searched to SEARCH_BENCH_DEPTH with SEARCH_BENCH_HASH_MB and with SEARCH_BENCH_DEFAULT_HASH_MB.
    uint64_t nodes;
    uint64_t defaultHashNodes;
    // The game's start (its opening development terms count); `rows` then show the initial setup.
    bool initial = false;
};

inline constexpr SearchBenchPosition SEARCH_BENCH_POSITIONS[] = {
    {"InitialPosition",
     {"rneakaenr", ".........", ".c.....c.", "p.p.p.p.p", ".........", ".........", "P.P.P.P.P", ".C.....C.",
      ".........", "RNEAKAENR"},
     SIDE_RED,
     413155,
     411696,
     true},
    {"CentralCannons",
     {"r.eakae.r", ".........", ".cn....c.", "p.p.p.p.p", ".........", "..P......", "P...P.P.P", ".C..C.N..",
      ".........", "R.EAKAE.R"},
     SIDE_BLACK,
     711492,
     777338},
    {"OpenFiles",
     {"..eakaer.", ".........", "n.c...n..", "p...p.p.p", "..p......", "......P..", "P.P.P...P", "..N.C.N..",
      ".R.......", "..EAKAE.R"},
     SIDE_RED,
     210989,
     210841},
    {"KnightsAndCannons",
     {"...akae..", "....r....", "..n.e..c.", "p...p...p", "..p...p..", "......P..", "P.P.C...P", "....N....",
      "...RA....", "..E.KAE.."},
     SIDE_RED,
     366229,
     365100},
    {"RookEnding",
     {"...ak....", "....a....", "....e....", "..p...p..", ".........", "..P......", "....r...P", ".........",
      "....A....", "...AK..R."},
     SIDE_BLACK,
     14098,
     14090},
    // From master games: two middle games and an ending with knight and cannon against rook and knight.
    {"RookRaid",
     {"..e.kae..", "....a..R.", "r.c.c.n..", "p.C.p...p", "..p..rp..", "......P..", "P.nRP...P", "..N.E.N.C",
      ".........", "..EAKA..."},
     SIDE_RED,
     605285,
     603074},
    {"FlankCannon",
     {"..eakae..", ".........", "..n...c.n", "p.p.p.p.C", ".........", "..P.c....", "P.....P.P", "C...E.N..",
      "....A....", ".N..KAE.."},
     SIDE_RED,
     239568,
     239308},
    {"KnightCannonEnding",
     {"...k.a...", "....a....", "..n.e.N.e", ".........", "p...r..Cp", "..E......", "P........", "....EA...",
      "....A....", "....KC..."},
     SIDE_RED,
     110594,
     110506},
};

inline EngineOptions SearchBenchOptions(uint32_t hashMegabytes = SEARCH_BENCH_HASH_MB) {
    EngineOptions options;
    options.log = 0;
    options.useBook = 0;
    options.autoHash = 0;
    options.hashMegabytes = static_cast<int>(hashMegabytes);
    options.levelMode = LEVEL_NORMAL | LEVEL_DEPTH;
    options.depthLimit = static_cast<int>(SEARCH_BENCH_DEPTH);
    return options;
}

// Sets the position up on the engine, its tables as they are; false when the position is not a valid set-up.
inline bool SetUpSearchBench(CEngine &engine, const SearchBenchPosition &position) {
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

// Clears the engine's tables and sets the position up, ready to be searched to the depth in the engine's
// settings; false when the position is not a valid set-up.
inline bool PrepareSearchBench(CEngine &engine, const SearchBenchPosition &position) {
    engine.ClearHashTables();
    engine.ClearEvalCache();
    return SetUpSearchBench(engine, position);
}

inline std::unique_ptr<CEngine> MakeSearchBenchEngine(const EngineOptions &options) {
    return std::make_unique<CEngine>(options);
}

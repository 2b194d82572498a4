#include "app/Settings.h"
#include "engine/Engine.h"
#include "engine/GameClock.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string_view>

// Search speed: each middle-game position searched to a fixed depth with fresh tables. Reports the time to the
// depth, the nodes per second and the node count of the search (the search's signature: a change that should
// not alter the search must not alter it).

namespace {

constexpr uint32_t BENCH_DEPTH = 7;

struct BenchPosition {
    const char *name;
    std::array<std::string_view, 10> rows;
    int side;
};

const BenchPosition POSITIONS[] = {
    {"CentralCannons",
     {"r.eakae.r", ".........", ".cn....c.", "p.p.p.p.p", ".........", "..P......", "P...P.P.P", ".C..C.N..",
      ".........", "R.EAKAE.R"},
     SIDE_BLACK},
    {"OpenFiles",
     {"..eakaer.", ".........", "n.c...n..", "p...p.p.p", "..p......", "......P..", "P.P.P...P", "..N.C.N..",
      ".R.......", "..EAKAE.R"},
     SIDE_RED},
    {"KnightsAndCannons",
     {"...akae..", "....r....", "..n.e..c.", "p...p...p", "..p...p..", "......P..", "P.P.C...P", "....N....",
      "...RA....", "..E.KAE.."},
     SIDE_RED},
    {"RookEnding",
     {"...ak....", "....a....", "....e....", "..p...p..", ".........", "..P......", "....r...P", ".........",
      "....A....", "...AK..R."},
     SIDE_BLACK},
};

CSettings BenchSettings() {
    CSettings defaults;
    defaults.SetDefaults();
    CSettings settings(defaults);
    settings.m_nLog = 0;
    settings.m_nOpBk = 0;
    settings.m_nHash = 0;
    settings.m_nHSz = 16;
    settings.m_nLimM = LEVEL_NORMAL | LEVEL_DEPTH;
    settings.m_nLimD = static_cast<int>(BENCH_DEPTH);
    return settings;
}

void SearchToDepth(benchmark::State &state, const BenchPosition &position) {
    const CSettings settings = BenchSettings();
    auto engine = std::make_unique<CEngine>(settings);
    engine->settings = settings;
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine->ClearHashTables();
        engine->ClearEvalCache();
        engine->ClearSearchTables();
        engine->currentEntry = engine->lastEntry = 0;
        engine->sideToMove = position.side;
        engine->otherSide = OtherSide(position.side);
        const Board board = detail::BoardFromRows(position.rows);
        if (!engine->SetupFromBoard(board)) {
            state.SkipWithError("invalid position");
            return;
        }
        engine->standardStart = 0;
        state.ResumeTiming();
        engine->Think(SEARCH_MOVE, NO_MOVE);
        nodes = engine->nodeTotal;
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(SearchToDepth, CentralCannons, POSITIONS[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToDepth, OpenFiles, POSITIONS[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToDepth, KnightsAndCannons, POSITIONS[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchToDepth, RookEnding, POSITIONS[3])->Unit(benchmark::kMillisecond);

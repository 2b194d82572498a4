#include "bench/SearchBench.h"

#include <benchmark/benchmark.h>

#include <string>

// Search speed: each position searched to a fixed depth with fresh tables. Reports the time to the depth, the
// nodes per second and the node count of the search (the search's signature: a change that should not alter
// the search must not alter it).

namespace {

void SearchToDepth(benchmark::State &state, const SearchBenchPosition &position) {
    const CSettings settings = SearchBenchSettings();
    auto engine = MakeSearchBenchEngine(settings);
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!PrepareSearchBench(*engine, position)) {
            state.SkipWithError("invalid position");
            return;
        }
        state.ResumeTiming();
        engine->Think(SEARCH_MOVE, NO_MOVE);
        nodes = engine->nodeTotal;
    }
    if (nodes != position.nodes) state.SkipWithError("the node count differs from the pinned one");
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

// The time to depth 9 from the start, a single search each time (3,473,470 nodes).
constexpr uint64_t START_DEPTH_9_NODES = 3473470;
static_assert(SEARCH_BENCH_POSITIONS[0].initial, "the first benchmark position is the start");

void StartToDepth9(benchmark::State &state) {
    CSettings settings = SearchBenchSettings();
    settings.m_nLimD = 9;
    auto engine = MakeSearchBenchEngine(settings);
    uint64_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
        state.ResumeTiming();
        engine->Think(SEARCH_MOVE, NO_MOVE);
        nodes = engine->nodeTotal;
    }
    if (nodes != START_DEPTH_9_NODES) state.SkipWithError("the node count differs from the pinned one");
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(StartToDepth9)->Unit(benchmark::kMillisecond)->Iterations(3);

const int REGISTERED = [] {
    for (const SearchBenchPosition &position : SEARCH_BENCH_POSITIONS)
        benchmark::RegisterBenchmark((std::string("SearchToDepth/") + position.name).c_str(), SearchToDepth, position)
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace

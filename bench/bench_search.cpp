#include "bench/SearchBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

// Search speed: each position searched to a fixed depth with fresh tables, at the benchmark's 16 MB hash and at
// Kes's default size. Reports the time to the depth, the nodes per second and the node count of the search (the
// search's signature: a change that should not alter the search must not alter it).

namespace {

uint64_t PinnedNodes(const SearchBenchPosition &position, uint32_t hashMegabytes) {
    return hashMegabytes == SEARCH_BENCH_HASH_MB ? position.nodes : position.defaultHashNodes;
}

void SearchToDepth(benchmark::State &state, const SearchBenchPosition &position, uint32_t hashMegabytes) {
    const CSettings settings = SearchBenchSettings(hashMegabytes);
    auto engine = MakeSearchBenchEngine(settings);
    engine->WaitForHashTables();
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
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    if (nodes != PinnedNodes(position, hashMegabytes))
        state.SkipWithError("the node count differs from the pinned one");
}

// Every position once per iteration: the nodes per second of the whole set, for comparing table sizes.
void AllPositions(benchmark::State &state, uint32_t hashMegabytes) {
    const CSettings settings = SearchBenchSettings(hashMegabytes);
    auto engine = MakeSearchBenchEngine(settings);
    engine->WaitForHashTables();
    uint64_t nodes = 0;
    for (auto _ : state) {
        for (const SearchBenchPosition &position : SEARCH_BENCH_POSITIONS) {
            state.PauseTiming();
            PrepareSearchBench(*engine, position);
            state.ResumeTiming();
            engine->Think(SEARCH_MOVE, NO_MOVE);
            if (engine->nodeTotal != PinnedNodes(position, hashMegabytes)) {
                state.SkipWithError("the node count differs from the pinned one");
                return;
            }
            nodes += engine->nodeTotal;
        }
    }
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

constexpr auto USER_PAUSE = std::chrono::milliseconds(200);

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A new engine at the default size as Kes makes it at start-up (construction and a new game), then its first
// search, then the same search again on the tables cleared. Both searches start after the same pause, as Kes's
// start after the user's move (the processor's caches then hold other work). Iteration time: the first search;
// counters: the time the start-up took on its thread, the second search and the ratio of the two searches.
void FirstSearchOfNewTable(benchmark::State &state) {
    const CSettings settings = SearchBenchSettings(SEARCH_BENCH_DEFAULT_HASH_MB);
    const SearchBenchPosition &position = SEARCH_BENCH_POSITIONS[0];
    double startup = 0, first = 0, second = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto engine = MakeSearchBenchEngine(settings);
        engine->ResetForNewGame();
        startup += MillisecondsSince(start);
        // The user's first move takes longer than making the tables ready.
        engine->WaitForHashTables();
        SetUpSearchBench(*engine, position);
        std::this_thread::sleep_for(USER_PAUSE);
        start = std::chrono::steady_clock::now();
        engine->Think(SEARCH_MOVE, NO_MOVE);
        const double firstSearch = MillisecondsSince(start);
        if (engine->nodeTotal != position.defaultHashNodes) {
            state.SkipWithError("the node count differs from the pinned one");
            return;
        }
        PrepareSearchBench(*engine, position);
        std::this_thread::sleep_for(USER_PAUSE);
        start = std::chrono::steady_clock::now();
        engine->Think(SEARCH_MOVE, NO_MOVE);
        second += MillisecondsSince(start);
        first += firstSearch;
        state.SetIterationTime(firstSearch / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = startup / iterations;
    state.counters["second_ms"] = second / iterations;
    state.counters["first/second"] = first / second;
}
BENCHMARK(FirstSearchOfNewTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The start of a search after one that stored entries, at the default size: the tables' entries of the
// earlier search stop being those of the current one.
void AgeHashTablesAfterSearch(benchmark::State &state) {
    const CSettings settings = SearchBenchSettings(SEARCH_BENCH_DEFAULT_HASH_MB);
    auto engine = MakeSearchBenchEngine(settings);
    engine->WaitForHashTables();
    PrepareSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
    engine->ComputeKeys();
    for (auto _ : state) {
        engine->StoreHash(HASH_EXACT, 12, 0, NO_MOVE, 0);
        engine->AgeHashTables();
    }
}
BENCHMARK(AgeHashTablesAfterSearch)->Unit(benchmark::kMicrosecond);

// The time to depth 9 from the start, a single search each time (3,473,470 nodes).
constexpr uint64_t START_DEPTH_9_NODES = 3473470;
static_assert(SEARCH_BENCH_POSITIONS[0].initial, "the first benchmark position is the start");

void StartToDepth9(benchmark::State &state) {
    CSettings settings = SearchBenchSettings();
    settings.m_nLimD = 9;
    auto engine = MakeSearchBenchEngine(settings);
    engine->WaitForHashTables();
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
    for (uint32_t hashMegabytes : {SEARCH_BENCH_HASH_MB, SEARCH_BENCH_DEFAULT_HASH_MB}) {
        const std::string size = hashMegabytes == SEARCH_BENCH_HASH_MB ? "16MB" : "DefaultHash";
        benchmark::RegisterBenchmark(("AllPositions/" + size).c_str(), AllPositions, hashMegabytes)
            ->Unit(benchmark::kMillisecond);
        for (const SearchBenchPosition &position : SEARCH_BENCH_POSITIONS)
            benchmark::RegisterBenchmark(("SearchToDepth/" + size + "/" + position.name).c_str(), SearchToDepth,
                                         position, hashMegabytes)
                ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace

#include "bench/SearchBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Search speed: each position searched to a fixed depth with fresh tables, at the benchmark's 16 MB hash and at
// Kes's default size. Reports the time to the depth, the nodes per second and the node count of the search (the
// search's signature: a change that should not alter the search must not alter it). Benchmarks whose names say
// "PagesReady" wait until the default size's tables are provided (a thread provides them after the engine is
// made); the short moves take one tick of the game clock as Kes's moves do, the first one of a new table
// without waiting.

namespace {

uint64_t PinnedNodes(const SearchBenchPosition &position, uint32_t hashMegabytes) {
    return hashMegabytes == SEARCH_BENCH_HASH_MB ? position.nodes : position.defaultHashNodes;
}

void SearchToDepth(benchmark::State &state, const SearchBenchPosition &position, uint32_t hashMegabytes) {
    const EngineOptions options = SearchBenchOptions(hashMegabytes);
    auto engine = MakeSearchBenchEngine(options);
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
    const EngineOptions options = SearchBenchOptions(hashMegabytes);
    auto engine = MakeSearchBenchEngine(options);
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

// A new engine at the default size as Kes makes it at start-up (construction and a new game), then, once its
// pages are provided, its first search, then the same search again on the tables cleared. Both searches start
// after the same pause, as Kes's start after the user's move (the processor's caches then hold other work).
// Iteration time: the first search; counters: the time the start-up took on its thread, the second search and
// the ratio of the two searches.
void FirstSearchOfNewTablePagesReady(benchmark::State &state) {
    const EngineOptions options = SearchBenchOptions(SEARCH_BENCH_DEFAULT_HASH_MB);
    const SearchBenchPosition &position = SEARCH_BENCH_POSITIONS[0];
    double startup = 0, first = 0, second = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto engine = MakeSearchBenchEngine(options);
        engine->ResetForNewGame();
        startup += MillisecondsSince(start);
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
BENCHMARK(FirstSearchOfNewTablePagesReady)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A short move as Kes plays it: a time limit of one tick of the game clock, which the engine measures from its
// start. The time from the tick to the move is what the engine overruns its time by.
struct ShortMove {
    double milliseconds = 0;
    double afterTick = 0;
    uint32_t depth = 0;
    bool moved = false;
};

ShortMove PlayShortMove(CEngine &engine) {
    engine.SetClocks(ClockReading{});
    const auto start = std::chrono::steady_clock::now();
    engine.Think(SEARCH_MOVE, NO_MOVE);
    const double milliseconds = MillisecondsSince(start);
    ShortMove move;
    move.milliseconds = milliseconds;
    move.afterTick = std::max(0.0, milliseconds - std::chrono::duration<double, std::milli>(CLOCK_TICK).count());
    move.depth = engine.depthReached;
    move.moved = engine.chosenMove != NO_MOVE;
    return move;
}

EngineOptions ShortMoveOptions(uint32_t hashMegabytes) {
    EngineOptions options = SearchBenchOptions(hashMegabytes);
    options.levelMode = LEVEL_NORMAL | LEVEL_TIME;
    options.timeLimit = 1;
    options.includeTime = 0;
    return options;
}

// Iteration time: the move; counters: the time past the tick (mean and worst) and the fewest iterations a move
// completed.
void ReportShortMoves(benchmark::State &state, const std::vector<ShortMove> &moves) {
    double afterTick = 0, worst = 0;
    uint32_t depth = UINT32_MAX;
    for (const ShortMove &move : moves) {
        afterTick += move.afterTick;
        worst = std::max(worst, move.afterTick);
        depth = std::min(depth, move.depth);
        if (!move.moved) state.SkipWithError("a search gave no move");
    }
    state.counters["after_tick_ms"] = afterTick / static_cast<double>(moves.size());
    state.counters["worst_after_tick_ms"] = worst;
    state.counters["fewest_iterations"] = depth;
}

// The first move of a new table as Kes plays it at start-up or after the hash size changed: the engine made,
// a new game, and a short move at once, without waiting for the table's pages.
void FirstShortMoveOfNewTable(benchmark::State &state, uint32_t hashMegabytes) {
    const EngineOptions options = ShortMoveOptions(hashMegabytes);
    std::vector<ShortMove> moves;
    for (auto _ : state) {
        auto engine = MakeSearchBenchEngine(options);
        engine->ResetForNewGame();
        SetUpSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
        moves.push_back(PlayShortMove(*engine));
        state.SetIterationTime(moves.back().milliseconds / 1000);
        engine.reset(); // stops the page thread, outside the move
    }
    ReportShortMoves(state, moves);
}

// The same move on an engine whose tables are ready and have served a search before.
void WarmShortMove(benchmark::State &state, uint32_t hashMegabytes) {
    const EngineOptions options = ShortMoveOptions(hashMegabytes);
    auto engine = MakeSearchBenchEngine(options);
    engine->WaitForHashTables();
    PrepareSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
    PlayShortMove(*engine);
    std::vector<ShortMove> moves;
    for (auto _ : state) {
        PrepareSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
        moves.push_back(PlayShortMove(*engine));
        state.SetIterationTime(moves.back().milliseconds / 1000);
    }
    ReportShortMoves(state, moves);
}

// The start of a search after one that stored entries, at the default size: the tables' entries of the
// earlier search stop being those of the current one. Every search start but one in HASH_GENERATION_LIMIT;
// the pass over the tables that the one takes is AgeHashTablesFullPass.
void SearchStartAfterSearchPagesReady(benchmark::State &state) {
    const EngineOptions options = SearchBenchOptions(SEARCH_BENCH_DEFAULT_HASH_MB);
    auto engine = MakeSearchBenchEngine(options);
    engine->WaitForHashTables();
    PrepareSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
    engine->ComputeKeys();
    for (auto _ : state) {
        if (engine->HashTable().Generation() == engine->HashTable().GenerationLimit()) {
            state.PauseTiming();
            engine->ClearHashTables();
            state.ResumeTiming();
        }
        engine->StoreHash(HASH_EXACT, 12, 0, NO_MOVE, 0);
        engine->AgeHashTables();
    }
}
BENCHMARK(SearchStartAfterSearchPagesReady)->Unit(benchmark::kMicrosecond);

// The pass over the tables at the default size when the generations run out: one search start in
// HASH_GENERATION_LIMIT takes it.
void AgeHashTablesFullPassPagesReady(benchmark::State &state) {
    const EngineOptions options = SearchBenchOptions(SEARCH_BENCH_DEFAULT_HASH_MB);
    auto engine = MakeSearchBenchEngine(options);
    engine->WaitForHashTables();
    PrepareSearchBench(*engine, SEARCH_BENCH_POSITIONS[0]);
    engine->ComputeKeys();
    engine->SetHashGenerationLimit(1); // every search start passes over the tables
    for (auto _ : state) {
        engine->StoreHash(HASH_EXACT, 12, 0, NO_MOVE, 0);
        engine->AgeHashTables();
    }
    state.counters["searches_per_pass"] = HASH_GENERATION_LIMIT;
}
BENCHMARK(AgeHashTablesFullPassPagesReady)->Unit(benchmark::kMillisecond);

// The time to depth 9 from the start, a single search each time (3,473,470 nodes).
constexpr uint64_t START_DEPTH_9_NODES = 3473470;
static_assert(SEARCH_BENCH_POSITIONS[0].initial, "the first benchmark position is the start");

void StartToDepth9(benchmark::State &state) {
    EngineOptions options = SearchBenchOptions();
    options.depthLimit = 9;
    auto engine = MakeSearchBenchEngine(options);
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
        benchmark::RegisterBenchmark(("FirstShortMoveOfNewTable/" + size).c_str(), FirstShortMoveOfNewTable,
                                     hashMegabytes)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
        benchmark::RegisterBenchmark(("WarmShortMove/" + size).c_str(), WarmShortMove, hashMegabytes)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
    }
    for (uint32_t hashMegabytes : {SEARCH_BENCH_HASH_MB, SEARCH_BENCH_DEFAULT_HASH_MB}) {
        // The default size's tables are provided on a thread: these wait for them.
        const std::string size = hashMegabytes == SEARCH_BENCH_HASH_MB ? "16MB" : "DefaultHashPagesReady";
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

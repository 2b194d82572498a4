#include "bench/SearchBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The first move of a fresh engine on two cores that other programs keep busy, as on a user's machine. Each run
// is a new process (a program just started): it makes the engine as Kes does at start-up (construction and a
// new game) and at once plays a move of one tick of the game clock (500 ms, which the engine measures from its
// start) from the start of a game ("FirstMove"), or a move at a position without a legal move ("NoMoveReply").
// The move runs on a thread of its own that hands its report lines over, as Kes's engine thread. The benchmark keeps itself to the first two cores it may use and, for the
// loaded runs, starts one CPU-bound program on each of them: in its own session ("SameGroup", as programs
// started from the same terminal) or each in a session of its own ("OtherGroup", a scheduling group of its own,
// as programs of another login); it stops them when the run ends. Run by hand, e.g.
//   taskset -c 6,7 bench_first_move --benchmark_counters_tabular=true
// Counters: the reply in ms (min, median, max), the moves within 50 ms and past 150 ms of the tick, the fewest
// iterations a move completed; "TableReady" also the time from the engine's making until its table is wholly
// provided, the engine idle after its first move.

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

enum class Load { IDLE, SAME_GROUP, OTHER_GROUP };

#ifdef __linux__
// Keeps the calling thread, and the threads it starts, to the first two processors it may use.
std::vector<int> KeepToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return cores;
    for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cores.push_back(cpu);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu : cores)
        CPU_SET(cpu, &two);
    sched_setaffinity(0, sizeof(two), &two);
    return cores;
}

// One CPU-bound program on each of the cores, killed when this ends (or when the benchmark dies).
class CompetingLoad {
public:
    CompetingLoad(Load load, const std::vector<int> &cores) {
        if (load == Load::IDLE) return;
        for (int cpu : cores) {
            const pid_t pid = fork();
            if (pid == 0) Spin(load, cpu);
            if (pid > 0) children.push_back(pid);
        }
        // Until every program runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~CompetingLoad() {
        for (pid_t pid : children)
            kill(pid, SIGKILL);
        for (pid_t pid : children)
            waitpid(pid, nullptr, 0);
    }
    CompetingLoad(const CompetingLoad &) = delete;
    CompetingLoad &operator=(const CompetingLoad &) = delete;

private:
    // In the child of a threaded program: system calls only.
    [[noreturn]] static void Spin(Load load, int cpu) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (load == Load::OTHER_GROUP) setsid();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof(one), &one);
        volatile uint64_t n = 0;
        for (;;)
            n = n + 1;
    }

    std::vector<pid_t> children;
};
#else
std::vector<int> KeepToTwoCores() {
    return {};
}
class CompetingLoad {
public:
    CompetingLoad(Load, const std::vector<int> &) {}
};
#endif

EngineOptions MoveOptions(uint32_t hashMegabytes) {
    EngineOptions options = SearchBenchOptions(hashMegabytes);
    options.levelMode = LEVEL_NORMAL | LEVEL_TIME;
    options.timeLimit = 1;
    options.includeTime = 0;
    return options;
}

// Takes the engine's report lines as Kes's thinking pane does: copies, under a lock, for another thread.
class LineMailbox : public IEngineObserver {
public:
    void SetThinkingLine(ThinkingLine line, const std::string &text) override {
        std::lock_guard lock(mutex);
        lines[line] = text;
        ++changes;
    }
    void SetMoveMarkers(uint32_t, uint32_t, uint32_t) override {}
    void ClearMoveMarkers() override {}
    void SetCaptionText(const std::string &) override {}

private:
    std::mutex mutex;
    std::array<std::string, THINKING_LINE_COUNT> lines;
    uint64_t changes = 0;
};

struct Reply {
    double milliseconds = 0;
    uint32_t depth = 0;
    bool moved = false;
    // From the engine's making until its table was wholly provided; negative when not waited for or not
    // reached within a minute.
    double readyMilliseconds = -1;
};

// A fresh engine as a user meets it: a program just started, its engine made (construction and a new game)
// at `position`, then at once a move whose deadline is one tick of the game clock. The move runs on a thread of
// its own, as Kes's engine thread, which hands its report lines over. With `waitReady`, the time until the table
// is provided follows, the engine idle.
Reply PlayFreshEngine(uint32_t hashMegabytes, const SearchBenchPosition &position, bool waitReady,
                      const std::function<void(const Reply &)> &deliver = {}) {
    const auto made = Clock::now();
    LineMailbox mailbox;
    auto engine = MakeSearchBenchEngine(MoveOptions(hashMegabytes));
    engine->SetObserver(&mailbox);
    engine->ResetForNewGame();
    SetUpSearchBench(*engine, position);
    engine->SetClocks(ClockReading{});

    Reply reply;
    const auto start = Clock::now();
    std::thread search([&] {
        engine->Think(SEARCH_MOVE, NO_MOVE);
        reply.milliseconds = MillisecondsSince(start);
    });
    search.join();
    reply.depth = engine->depthReached;
    reply.moved = engine->chosenMove != NO_MOVE;
    if (waitReady) {
        while (!engine->HashTable().Ready() && MillisecondsSince(made) < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (engine->HashTable().Ready()) reply.readyMilliseconds = MillisecondsSince(made);
    }
    // Before the engine is freed, which waits for its page thread.
    if (deliver) deliver(reply);
    return reply;
}

#ifdef __linux__
// Runs PlayFreshEngine in a new process, so that each run is a program's first move (nothing of an earlier
// run's memory, threads or stacks at hand).
Reply PlayInNewProcess(uint32_t hashMegabytes, const SearchBenchPosition &position, bool waitReady) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(channel[0]);
        PlayFreshEngine(hashMegabytes, position, waitReady, [&](const Reply &reply) {
            const ssize_t written = write(channel[1], &reply, sizeof(reply));
            _exit(written == static_cast<ssize_t>(sizeof(reply)) ? 0 : 1);
        });
        _exit(1);
    }
    close(channel[1]);
    Reply reply;
    const bool read = pid > 0 && ::read(channel[0], &reply, sizeof(reply)) == static_cast<ssize_t>(sizeof(reply));
    close(channel[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return read ? reply : Reply{};
}
#else
Reply PlayInNewProcess(uint32_t hashMegabytes, const SearchBenchPosition &position, bool waitReady) {
    return PlayFreshEngine(hashMegabytes, position, waitReady);
}
#endif

void ReportReplies(benchmark::State &state, std::vector<Reply> replies) {
    if (replies.empty()) return;
    std::sort(replies.begin(), replies.end(),
              [](const Reply &a, const Reply &b) { return a.milliseconds < b.milliseconds; });
    uint32_t depth = UINT32_MAX;
    const double tick = std::chrono::duration<double, std::milli>(CLOCK_TICK).count();
    int within50 = 0, past150 = 0;
    for (const Reply &reply : replies) {
        depth = std::min(depth, reply.depth);
        within50 += reply.milliseconds <= tick + 50;
        past150 += reply.milliseconds > tick + 150;
    }
    state.counters["min_ms"] = replies.front().milliseconds;
    state.counters["median_ms"] = replies[replies.size() / 2].milliseconds;
    state.counters["max_ms"] = replies.back().milliseconds;
    state.counters["within_tick+50ms"] = within50;
    state.counters["past_tick+150ms"] = past150;
    state.counters["depth_min"] = depth;
}

const SearchBenchPosition NO_LEGAL_MOVE = {
    "NoLegalMove",
    {"...k.....", "........R", ".........", ".........", ".........", ".........", ".........", ".........",
     ".........", "....K...."},
    SIDE_BLACK,
    0,
    0,
};

// A move of one tick from the start of a game, with the book off.
void FirstMove(benchmark::State &state, Load load, uint32_t hashMegabytes) {
    CompetingLoad competing(load, KeepToTwoCores());
    std::vector<Reply> replies;
    for (auto _ : state) {
        replies.push_back(
            PlayInNewProcess(hashMegabytes, SEARCH_BENCH_POSITIONS[0], false));
        state.SetIterationTime(replies.back().milliseconds / 1000);
        if (!replies.back().moved) state.SkipWithError("a search gave no move");
    }
    ReportReplies(state, std::move(replies));
}

// A move at a position without a legal move: nothing to search, the reply at once.
void NoMoveReply(benchmark::State &state, Load load, uint32_t hashMegabytes) {
    CompetingLoad competing(load, KeepToTwoCores());
    std::vector<Reply> replies;
    for (auto _ : state) {
        replies.push_back(PlayInNewProcess(hashMegabytes, NO_LEGAL_MOVE, false));
        state.SetIterationTime(std::max(replies.back().milliseconds, 0.001) / 1000);
        if (replies.back().milliseconds <= 0 || replies.back().moved) state.SkipWithError("no reply, or a move");
    }
    ReportReplies(state, std::move(replies));
}

// The first move, then the time from the engine's making until its table is wholly provided, the engine idle
// (given up after a minute).
void TableReady(benchmark::State &state, Load load) {
    CompetingLoad competing(load, KeepToTwoCores());
    std::vector<Reply> replies;
    std::vector<double> times;
    for (auto _ : state) {
        replies.push_back(PlayInNewProcess(SEARCH_BENCH_DEFAULT_HASH_MB, SEARCH_BENCH_POSITIONS[0], true));
        const double ready = replies.back().readyMilliseconds;
        times.push_back(ready < 0 ? 60000 : ready);
        state.SetIterationTime(times.back() / 1000);
        if (ready < 0) state.SkipWithError("the table was not provided within a minute");
    }
    ReportReplies(state, replies);
    std::sort(times.begin(), times.end());
    state.counters["ready_min_ms"] = times.front();
    state.counters["ready_max_ms"] = times.back();
}

const int REGISTERED = [] {
    const std::pair<Load, const char *> loads[] = {
        {Load::IDLE, "Idle"}, {Load::SAME_GROUP, "SameGroup"}, {Load::OTHER_GROUP, "OtherGroup"}};
    for (const auto &[load, name] : loads) {
        for (uint32_t hashMegabytes : {SEARCH_BENCH_DEFAULT_HASH_MB, SEARCH_BENCH_HASH_MB}) {
            const std::string size = hashMegabytes == SEARCH_BENCH_HASH_MB ? "16MB" : "DefaultHash";
            benchmark::RegisterBenchmark(("FirstMove/" + std::string(name) + "/" + size).c_str(), FirstMove, load,
                                         hashMegabytes)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(20);
            benchmark::RegisterBenchmark(("NoMoveReply/" + std::string(name) + "/" + size).c_str(), NoMoveReply, load,
                                         hashMegabytes)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(20);
        }
        benchmark::RegisterBenchmark(("TableReady/" + std::string(name)).c_str(), TableReady, load)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    return 0;
}();

} // namespace

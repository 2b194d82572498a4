// The game analysis on the real engine thread at depth 2, while the user presses Undo and New: the test thread
// is the user-interface thread and runs what the engine thread posts.
#include "engine/Engine.h"
#include "game/GameFlow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

GameOptions AnalysisOptions() {
    GameOptions options;
    options.engine.autoHash = 0;
    options.engine.hashMegabytes = 1;
    options.engine.log = 0;
    options.engine.useBook = 0;
    options.ponder = 0;
    options.swapPlayers = 0; // a new game keeps the human on red, so the engine stays idle
    options.engine.analysisTimeLimited = 0;
    options.engine.analysisDepthLimited = 1;
    options.engine.analysisDepth = 2;
    options.analysisComments = 1;
    options.analysisText = 1;
    return options;
}

struct AnalysisQueueView : IGameFlowView {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> tasks;
    int moveListRefreshes = 0;

    void Post(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        posted.notify_one();
    }
    void RefreshMoveList() override { ++moveListRefreshes; }
    void Notice(FlowNotice notice) override {
        if (notice == NOTICE_SEARCH_ENDED) ++searchesEnded;
    }
    int searchesEnded = 0;

    void RunOne(int waitMs) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            if (!posted.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !tasks.empty(); })) return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
    }
    bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > end) return false;
            RunOne(5);
        }
        return true;
    }
};

class GameAnalysisFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("kes-analysis-flow-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".txt");
        std::filesystem::remove(file);
        flow.SetView(&view);
        flow.StartEngineThread(0);
        flow.NewDocument();
        PlayRandomGame(20);
    }
    void TearDown() override {
        flow.Shutdown();
        std::filesystem::remove(file);
    }

    CGame &Game() { return flow.Game(); }

    // Twenty plies of seeded random legal moves, made as a loaded game is, then the game stopped at its end.
    void PlayRandomGame(int plies) {
        std::mt19937 random(23);
        CGame &game = Game();
        for (int ply = 0; ply < plies; ++ply) {
            const int end = game.GenerateLegalMoves(game.sideToMove, 1, 0);
            const int count = end - game.listBounds[1];
            ASSERT_GT(count, 0);
            const MoveCode move = game.moveList[game.listBounds[1] + static_cast<int>(random() % count)] & MOVE_MASK;
            ASSERT_TRUE(game.MakeMove(move, ORIGIN_USER));
            std::swap(game.sideToMove, game.otherSide);
            moves.push_back(move);
        }
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    }
    bool RunEnded() { return Game().computingMode == COMPUTE_NORMAL && !flow.IsJobRunning(); }
    // No move of the game was lost: the history, redo tail included, is the game that was played.
    void ExpectGameKept() {
        ASSERT_EQ(Game().lastEntry, static_cast<int>(moves.size()));
        for (size_t i = 0; i < moves.size(); ++i)
            EXPECT_EQ(Game().history[i].move, moves[i]) << i;
    }
    std::string FileText() const {
        std::ifstream in(file);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    void ApplyOptions() { flow.SetOptions(options); }

    GameOptions options = AnalysisOptions();
    AnalysisQueueView view;
    CGameFlow flow{options};
    std::vector<MoveCode> moves;
    std::filesystem::path file;
};

} // namespace

TEST_F(GameAnalysisFlowTest, RunsToTheEndOfTheGame) {
    flow.StartAnalysis(file.string(), true, "random.ccf");
    ASSERT_TRUE(view.PumpUntil([&] { return RunEnded(); }, 60000));
    ExpectGameKept();
    EXPECT_EQ(Game().currentEntry, 20);
    EXPECT_EQ(Game().gameState, GAME_STOPPED);
    EXPECT_EQ(Game().engineOff, 1);
    for (int ply = 0; ply < 20; ++ply) {
        EXPECT_NE(Game().plyRecords[ply].analysisMark, 0) << ply;
        EXPECT_NE(Game().plyRecords[ply].score, NO_SCORE) << ply;
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("Game Name: random.ccf"), std::string::npos);
    EXPECT_NE(text.find("\n10) "), std::string::npos) << text;
    EXPECT_GE(view.moveListRefreshes, 20);
}

TEST_F(GameAnalysisFlowTest, UndoStopsTheRunAndKeepsEveryMove) {
    flow.StartAnalysis(file.string(), true, "random.ccf");
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry >= 6; }, 60000));
    flow.Undo();
    EXPECT_EQ(Game().computingMode, COMPUTE_NORMAL);
    ASSERT_TRUE(view.PumpUntil([&] { return RunEnded(); }, 10000));
    const int stoppedAt = Game().currentEntry;
    // Nothing goes on stepping after the stop.
    view.PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Game().currentEntry, stoppedAt);
    ExpectGameKept();
    EXPECT_EQ(Game().gameState, GAME_STOPPED);
}

TEST_F(GameAnalysisFlowTest, NewStopsTheRun) {
    flow.StartAnalysis(file.string(), true, "random.ccf");
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry >= 3; }, 60000));
    flow.NewDocument();
    ASSERT_TRUE(view.PumpUntil([&] { return RunEnded(); }, 10000));
    view.PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Game().currentEntry, 0);
    EXPECT_EQ(Game().lastEntry, 0);
    EXPECT_EQ(Game().computingMode, COMPUTE_NORMAL);
}

TEST_F(GameAnalysisFlowTest, UndoAndNewPressedRepeatedlyDuringRuns) {
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        if (Game().lastEntry == 0) PlayRandomGame(20);
        flow.StartAnalysis(file.string(), true, "random.ccf");
        const int stopAfter = 1 + static_cast<int>(random() % 8);
        view.PumpUntil([&] { return Game().currentEntry >= stopAfter || RunEnded(); }, 60000);
        if (round % 3 == 2) {
            flow.NewDocument();
            moves.clear();
        } else {
            flow.Undo();
            ExpectGameKept();
        }
        ASSERT_TRUE(view.PumpUntil([&] { return RunEnded(); }, 10000)) << round;
    }
}

// A finished game analysed from a position in its middle: choosing another computing mode stops the run and
// leaves every move, the result and the clocks as they were, whoever is to move; normal computing then plays
// nothing on the game.
TEST_F(GameAnalysisFlowTest, AnotherComputingModeStopsTheRunAndKeepsTheGame) {
    options.engine.levelMode = LEVEL_NORMAL | LEVEL_DEPTH;
    options.engine.depthLimit = 2;
    ApplyOptions();
    CGame &game = Game();
    // The game ends with its result marker: red won.
    constexpr MoveCode RED_WON = 101;
    ASSERT_TRUE(game.MakeMove(RED_WON, ORIGIN_USER));
    moves.push_back(RED_WON);
    game.header.result = 3;
    const struct {
        int kind;
        int mode;
    } cases[] = {
        {PLAYER_ENGINE, COMPUTE_NORMAL},
        {PLAYER_HUMAN, COMPUTE_NORMAL},
        {PLAYER_ENGINE, COMPUTE_ANALYSIS_ON_FLY},
    };
    for (const auto &c : cases) {
        game.header.kind = {c.kind, c.kind};
        flow.GoToPly(5);
        game.Clock().SetSide(0, 40);
        game.Clock().SetSide(1, 30);
        flow.StartAnalysis(file.string(), false, "finished.ccf");
        ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry >= 6 && flow.IsJobRunning(); }, 60000));
        for (int tick = 0; tick < 4; ++tick)
            flow.ClockTick();
        const int stoppedAt = game.currentEntry;
        const int ended = view.searchesEnded;
        flow.SetComputingMode(c.mode);
        EXPECT_EQ(game.computingMode, c.mode);
        // The step in hand comes back dropped, and the flow goes on as the new mode says: a stopped game starts no
        // search, the analysis on the fly one that plays no move.
        ASSERT_TRUE(view.PumpUntil([&] { return view.searchesEnded > ended; }, 60000));
        EXPECT_EQ(flow.IsJobRunning(), c.mode == COMPUTE_ANALYSIS_ON_FLY) << c.kind << " " << c.mode;
        EXPECT_EQ(game.currentEntry, stoppedAt) << c.kind << " " << c.mode;
        ExpectGameKept();
        EXPECT_EQ(game.header.result, 3);
        EXPECT_EQ(game.Clock().Side(0), 40u) << "the analysis moves no clock";
        EXPECT_EQ(game.Clock().Side(1), 30u);
        if (c.mode == COMPUTE_NORMAL) {
            EXPECT_EQ(game.gameState, GAME_STOPPED);
            EXPECT_EQ(game.engineOff, 1);
            EXPECT_FALSE(flow.IsJobRunning());
        }
        flow.SetComputingMode(COMPUTE_NORMAL);
        ASSERT_TRUE(view.PumpUntil([&] { return !flow.IsJobRunning(); }, 10000));
    }
}

// The document's game flow on a real engine thread, without windows: the test thread is the user-interface
// thread and runs what the engine thread posts.
#include "engine/Engine.h"
#include "game/GameFile.h"
#include "game/GameFlow.h"

#include "tests/support/Deadline.h"
#include "tests/support/GameReplayCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

GameOptions FlowTestOptions() {
    GameOptions options;
    options.engine.autoHash = 0;
    options.engine.hashMegabytes = 1;
    options.engine.log = 0;
    options.engine.useBook = 0;
    options.engine.levelMode = LEVEL_DEPTH; // depth limit only
    options.engine.depthLimit = 2;
    options.ponder = 1;
    options.threadPriority = 1;
    return options;
}

// The user-interface side: posted tasks wait in a queue that the test pumps.
struct QueueView : IGameFlowView {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> tasks;
    int searchStarts = 0;
    int gameChanges = 0;
    std::vector<int> gameOvers;
    std::vector<int> sounds;

    void Post(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        posted.notify_one();
    }
    void Notice(FlowNotice notice) override {
        if (notice == NOTICE_SEARCH_STARTED) ++searchStarts;
    }
    void GameOverNotice(int code) override { gameOvers.push_back(code); }
    void GameChanged() override { ++gameChanges; }
    void PlaySoundEvent(int event) override { sounds.push_back(event); }
    void SetModified(bool value) override { modified = value; }
    bool IsModified() const override { return modified; }
    void SetLevelMode(int levelMode) override { levelModes.push_back(levelMode); }
    bool modified = false;
    std::vector<int> levelModes;

    bool RunOne(int waitMs) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            if (!posted.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !tasks.empty(); })) return false;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
        return true;
    }
    // Runs posted tasks until the condition holds; false on timeout.
    bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > end) return false;
            RunOne(5);
        }
        return true;
    }
    void PumpFor(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end)
            RunOne(5);
    }
};

MoveCode RandomLegalMove(CGame &game, std::mt19937 &random) {
    const int end = game.GenerateLegalMoves(game.sideToMove, 1, 0);
    const int count = end - game.listBounds[1];
    if (count <= 0) return NO_MOVE;
    return game.moveList[game.listBounds[1] + static_cast<int>(random() % count)] & MOVE_MASK;
}

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow.SetView(&view);
        flow.StartEngineThread(0);
        flow.NewDocument();
    }
    void TearDown() override { flow.Shutdown(); }

    CGame &Game() { return flow.Game(); }
    void SetPlayers(int red, int black) {
        Game().header.kind[SideIndex(SIDE_RED)] = red;
        Game().header.kind[SideIndex(SIDE_BLACK)] = black;
        flow.PlayersChanged();
    }
    void HumanMove(MoveCode move) {
        Game().chosenMove = move;
        Game().choiceKind = ORIGIN_USER;
        flow.CompleteHumanMove();
    }
    bool EngineRunning() { return flow.IsJobRunning(); }
    void ApplyOptions() { flow.SetOptions(options); }

    GameOptions options = FlowTestOptions();
    QueueView view;
    CGameFlow flow{options};
};

TEST_F(GameFlowTest, EngineAnswersTheHumanMove) {
    HumanMove(MakeMoveCode(64, 67)); // the red cannon to the centre
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == 2; }, 30000));
    ExpectGameMatchesHistory(Game());
    EXPECT_EQ(Game().sideToMove, SIDE_RED);
    EXPECT_FALSE(Game().GetMoveText(1).empty());
    EXPECT_EQ(Game().plyRecords[1].origin, THINK_SEARCHED);
}

TEST_F(GameFlowTest, EnginePlaysBothSidesForFortyPlies) {
    SetPlayers(PLAYER_ENGINE, PLAYER_ENGINE);
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry >= 40 || Game().gameState != GAME_IN_PLAY; }, 120000));
    ExpectGameMatchesHistory(Game());
}

// New, Undo, Redo, a loaded game, pauses and mode changes at random moments while the engine thinks and ponders:
// nothing hangs, no stale result is played, and play goes on afterwards.
TEST_F(GameFlowTest, CommandsDuringThinkingAndPonderingKeepTheGameWhole) {
    std::mt19937 random(7);
    int commands = 0;
    const auto end = Clock::now() + std::chrono::seconds(12);
    while (Clock::now() < end) {
        view.PumpFor(static_cast<int>(random() % 40));
        CGame &game = Game();
        const bool humanToMove = game.gameState == GAME_IN_PLAY && !game.engineOff &&
                                 game.header.kind[SideIndex(game.sideToMove)] == PLAYER_HUMAN;
        switch (random() % 9) {
        case 0:
            flow.NewDocument();
            break;
        case 1:
            flow.Undo();
            break;
        case 2:
            flow.Redo();
            break;
        case 3: {
            std::string error;
            const std::string text = game.GetGameText();
            ASSERT_TRUE(flow.LoadGameText(text, error)) << error;
            break;
        }
        case 4:
            flow.PauseGame();
            break;
        case 5:
            flow.SetComputingMode(random() % 2 ? COMPUTE_NORMAL : COMPUTE_ANALYSIS_ON_FLY);
            break;
        case 6:
            SetPlayers(random() % 2 ? PLAYER_HUMAN : PLAYER_ENGINE, PLAYER_ENGINE);
            break;
        default:
            if (humanToMove) {
                const MoveCode move = RandomLegalMove(game, random);
                if (move != NO_MOVE) HumanMove(move);
            }
            break;
        }
        ++commands;
        ExpectGameMatchesHistory(Game());
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(commands, 50);

    // Play restarts and goes on.
    flow.SetComputingMode(COMPUTE_NORMAL);
    SetPlayers(PLAYER_ENGINE, PLAYER_ENGINE);
    if (Game().gameState != GAME_IN_PLAY) flow.PauseGame();
    if (Game().gameState != GAME_IN_PLAY) flow.PauseGame();
    const int start = Game().currentEntry;
    // The commands may have left a decided game (a loaded or redone mate): the engine finds no move and parks.
    if (RandomLegalMove(Game(), random) == NO_MOVE) {
        view.PumpFor(100);
        EXPECT_EQ(Game().currentEntry, start);
        return;
    }
    ASSERT_TRUE(
        view.PumpUntil([&] { return Game().currentEntry >= start + 4 || Game().gameState != GAME_IN_PLAY; }, 60000))
        << "state " << Game().gameState << " off " << Game().engineOff << " mode " << Game().computingMode
        << " job " << flow.IsJobRunning() << " entry " << Game().currentEntry << " start " << start << " kinds "
        << Game().header.kind[0] << "," << Game().header.kind[1] << " edit " << Game().editMode
        << " result " << Game().header.result;
    ExpectGameMatchesHistory(Game());
}

// This test and the next search to depth 6 at least: under ThreadSanitizer on a loaded machine one search takes
// up to half a minute, hence the long waits.
TEST_F(GameFlowTest, PonderHitWhileTheSearchRunsPlaysItsResult) {
    options.engine.depthLimit = 6; // the engine ponders from depth 6 on
    ApplyOptions();
    HumanMove(MakeMoveCode(64, 67));
    CEngine &engine = Game().GetEngine();
    ASSERT_TRUE(view.PumpUntil(
        [&] { return Game().currentEntry == 2 && engine.PonderState() == 1 && engine.IsSearching(); },
        120000));
    const MoveCode expected = engine.ExpectedReply();
    HumanMove(expected);
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == 4; }, 120000));
    ExpectGameMatchesHistory(Game());
    EXPECT_EQ(Game().history[2].move, expected);
    EXPECT_EQ(Game().plyRecords[2].analysisMark, 2);
}

TEST_F(GameFlowTest, PonderMissStartsANewSearch) {
    options.engine.depthLimit = 6;
    ApplyOptions();
    HumanMove(MakeMoveCode(64, 67));
    CEngine &engine = Game().GetEngine();
    ASSERT_TRUE(view.PumpUntil(
        [&] { return Game().currentEntry == 2 && engine.PonderState() == 1 && engine.IsSearching(); },
        120000));
    std::mt19937 random(3);
    MoveCode other;
    do {
        other = RandomLegalMove(Game(), random);
    } while (other == engine.ExpectedReply());
    HumanMove(other);
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == 4; }, 120000));
    ExpectGameMatchesHistory(Game());
    EXPECT_NE(Game().plyRecords[2].analysisMark, 2);
}

// A stop, quit or game change raised while the engine thread hands a ponder step over (after its checks, before
// its search starts) must still end that step. The hook holds the engine thread at the hand-over for a random
// moment while the test acts; the ponder searches have a depth no search reaches soon, so a lost stop hangs.
class PonderHandOverStress : public ::testing::Test {
protected:
    enum Path { QUIT, MISS, HIT };

    struct Run {
        QueueView view;
        CGameFlow flow;
        std::atomic<int> handOvers{0};

        Run(std::mt19937 &random, const GameOptions &options) : flow(options) {
            const unsigned seed = static_cast<unsigned>(random());
            flow.SetHandOverHook([this, delay = std::mt19937(seed)]() mutable {
                ++handOvers;
                std::this_thread::sleep_for(std::chrono::microseconds(delay() % 400));
            });
            flow.SetView(&view);
            flow.StartEngineThread(0);
            flow.NewDocument();
        }
        CGame &Game() { return flow.Game(); }
        void Move(MoveCode move) {
            Game().chosenMove = move;
            Game().choiceKind = ORIGIN_USER;
            flow.CompleteHumanMove();
        }
        // Pumps posted results until the engine thread is at the next hand-over.
        bool WaitForHandOver(int count) {
            return view.PumpUntil([&] { return handOvers.load() >= count; }, 60000);
        }
    };

    void RunPath(Path path, int iterations) {
        options.engine.depthLimit = 40;
        std::mt19937 random(11 + path);
        for (int i = 0; i < iterations; ++i) {
            static const char *const NAMES[] = {"quit while pondering", "ponder miss", "ponder hit"};
            const kes::test::Deadline deadline(std::chrono::seconds(60),
                                               std::string(NAMES[path]) + " #" + std::to_string(i));
            Run run(random, options);
            CGame &game = run.Game();
            // Two human moves, then the computer takes black: the engine ponders on red's turn.
            game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
            run.flow.PlayersChanged();
            run.Move(MakeMoveCode(64, 67));
            run.Move(MakeMoveCode(19, 22));
            game.header.kind[SideIndex(SIDE_BLACK)] = PLAYER_ENGINE;
            run.flow.PlayersChanged();
            ASSERT_TRUE(run.WaitForHandOver(1)) << NAMES[path] << " #" << i << ": no ponder step";
            CEngine &engine = game.GetEngine();
            switch (path) {
            case QUIT:
                break;
            case MISS: {
                run.Move(RandomLegalMove(game, random));
                // The stale step ends and the new search starts; quitting then stops that search.
                ASSERT_TRUE(run.view.PumpUntil([&] { return run.view.searchStarts > 0; }, 30000))
                    << "ponder miss #" << i << ": the step on the old position never ended";
                break;
            }
            case HIT: {
                ASSERT_TRUE(run.view.PumpUntil(
                    [&] { return engine.PonderState() == 1 && engine.IsSearching(); }, 30000));
                run.Move(engine.ExpectedReply());
                run.flow.MoveNow();
                ASSERT_TRUE(run.view.PumpUntil([&] { return game.currentEntry == 4; }, 30000))
                    << "ponder hit #" << i << ": the engine never answered";
                ExpectGameMatchesHistory(game);
                // Quit at the next step's hand-over.
                ASSERT_TRUE(run.WaitForHandOver(2));
                break;
            }
            }
            run.flow.Shutdown();
            if (HasFatalFailure()) return;
        }
    }

    GameOptions options = FlowTestOptions();
};

TEST_F(PonderHandOverStress, QuitWhilePonderingAlwaysEnds) {
    RunPath(QUIT, 200);
}

TEST_F(PonderHandOverStress, PonderMissAtTheHandOverStopsTheStaleStep) {
    RunPath(MISS, 200);
}

TEST_F(PonderHandOverStress, PonderHitThenQuitAtTheNextHandOver) {
    RunPath(HIT, 30);
}

TEST_F(GameFlowTest, UndoDuringASearchNeverPlaysItsMove) {
    options.engine.depthLimit = 40; // a search that does not end by itself soon
    ApplyOptions();
    HumanMove(MakeMoveCode(64, 67));
    CEngine &engine = Game().GetEngine();
    ASSERT_TRUE(view.PumpUntil([&] { return engine.IsSearching(); }, 10000));
    flow.Undo();
    EXPECT_EQ(Game().currentEntry, 0);
    EXPECT_EQ(Game().gameState, GAME_STOPPED);
    ASSERT_TRUE(view.PumpUntil([&] { return !EngineRunning(); }, 10000));
    view.PumpFor(200);
    EXPECT_EQ(Game().currentEntry, 0);
    EXPECT_EQ(Game().lastEntry, 1);
    ExpectGameMatchesHistory(Game());
}

// Every step through the game tells the document that the game changed, so the status line's opening and
// book moves follow the position shown (Undo back to the start, Redo, a jump to a ply).
TEST_F(GameFlowTest, NavigationRefreshesTheOpeningStatus) {
    options.engine.depthLimit = 40;
    ApplyOptions();
    HumanMove(MakeMoveCode(64, 67));
    const std::vector<std::function<void()>> steps = {[&] { flow.Undo(); }, [&] { flow.Redo(); },
                                                      [&] { flow.GoToPly(0); }};
    for (const auto &step : steps) {
        const int before = view.gameChanges;
        step();
        EXPECT_EQ(view.gameChanges, before + 1);
    }
    ASSERT_TRUE(view.PumpUntil([&] { return !EngineRunning(); }, 10000));
}

TEST_F(GameFlowTest, ModeSwitchStopsAnEndlessSearch) {
    flow.SetComputingMode(COMPUTE_ANALYSIS_ON_FLY);
    CEngine &engine = Game().GetEngine();
    ASSERT_TRUE(view.PumpUntil([&] { return engine.IsSearching(); }, 10000));
    flow.SetComputingMode(COMPUTE_FIND_SOLUTION);
    // The analysis search ends at once and the solution search that follows plays a move for red.
    options.engine.depthLimit = 2;
    ApplyOptions();
    flow.SetComputingMode(COMPUTE_NORMAL);
    ASSERT_TRUE(view.PumpUntil([&] { return !EngineRunning() && flow.IsIdle(); }, 10000));
    EXPECT_EQ(Game().computingMode.load(), COMPUTE_NORMAL);
}

TEST_F(GameFlowTest, ForceOtherMoveReplacesTheEnginesMove) {
    HumanMove(MakeMoveCode(64, 67));
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == 2; }, 30000));
    const MoveCode first = Game().history[1].move;
    ASSERT_TRUE(flow.CanForceOtherMove());
    flow.ForceOtherMove();
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == 2 && !EngineRunning(); }, 30000));
    EXPECT_NE(Game().history[1].move, first);
    EXPECT_EQ(Game().computingMode.load(), COMPUTE_NORMAL);
    ExpectGameMatchesHistory(Game());
}

// A computer to move without a legal move searches once and parks instead of searching again and again.
TEST_F(GameFlowTest, NoLegalMoveParksTheEngine) {
    Board board;
    board.fill(EMPTY);
    board[3] = MakePieceCode(SIDE_BLACK, KING);
    board[85] = MakePieceCode(SIDE_RED, KING);
    board[9] = MakePieceCode(SIDE_RED, ROOK);
    CGame &game = Game();
    game.currentEntry = 0;
    game.lastEntry = 0;
    ASSERT_TRUE(game.SetupFromBoard(board));
    game.sideToMove = SIDE_BLACK;
    game.otherSide = SIDE_RED;
    game.header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    flow.PauseGame();
    flow.PauseGame();
    const int before = view.searchStarts;
    view.PumpFor(1000);
    EXPECT_LE(view.searchStarts - before, 1);
    EXPECT_TRUE(flow.IsIdle());
    EXPECT_FALSE(EngineRunning());
}

TEST_F(GameFlowTest, TheGameEndsDrawnAtTheNineHundredSixtiethPly) {
    CGame &game = Game();
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    flow.PlayersChanged();
    // Knights out and back: 960 plies.
    const MoveCode cycle[4] = {MakeMoveCode(82, 65), MakeMoveCode(1, 20), MakeMoveCode(65, 82), MakeMoveCode(20, 1)};
    for (int ply = 0; ply < DRAW_PLY_LIMIT; ++ply) {
        ASSERT_TRUE(game.MakeMove(cycle[ply % 4], ORIGIN_USER));
        std::swap(game.sideToMove, game.otherSide);
    }
    game.chosenMove = MakeMoveCode(64, 67);
    EXPECT_FALSE(flow.CommitMove());
    EXPECT_EQ(game.currentEntry, DRAW_PLY_LIMIT);
    EXPECT_EQ(flow.gameOverCode, GAME_OVER_DRAW);
    EXPECT_EQ(game.header.result, 2);
    EXPECT_EQ(game.gameState, GAME_STOPPED);
    ASSERT_FALSE(view.gameOvers.empty());
    EXPECT_EQ(view.gameOvers.back(), GAME_OVER_DRAW);
}

TEST_F(GameFlowTest, TournamentGameIsLostOnTime) {
    options.engine.levelMode = 8 | 16; // bullet: five minutes a side
    ApplyOptions();
    CGame &game = Game();
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    HumanMove(MakeMoveCode(64, 67));
    // Black, to move, has used 299.5 seconds.
    game.Clock().SetSide(0, 599);
    game.Clock().SetTotal(599);
    EXPECT_EQ(flow.ClockSeconds(0), 1);
    flow.ClockTick();
    EXPECT_EQ(flow.gameOverCode, SIDE_RED);
    EXPECT_EQ(game.header.result, 3);
    EXPECT_EQ(flow.ClockSeconds(0), 0);
    // The clocks stand still afterwards and the game is not ended again.
    const uint32_t total = game.Clock().Total();
    flow.ClockTick();
    EXPECT_EQ(game.Clock().Total(), total);
    EXPECT_EQ(view.gameOvers.size(), 1u);
}

TEST_F(GameFlowTest, ClocksCountOnlyWhileThereIsPlay) {
    CGame &game = Game();
    // Before the first move, with the human to move and no search, nothing counts.
    for (int i = 0; i < 4; ++i)
        flow.ClockTick();
    EXPECT_EQ(game.Clock().Total(), 0u);
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    HumanMove(MakeMoveCode(64, 67));
    EXPECT_EQ(flow.ClockTick(), -1); // the first half second: no new text
    EXPECT_EQ(flow.ClockTick(), 0);  // black's clock text changes once a second
    EXPECT_EQ(game.Clock().Side(0), 2u);
    flow.PauseGame();
    flow.ClockTick();
    EXPECT_EQ(game.Clock().Side(0), 2u);
}

// Find Solution is no player's time: the players' clocks stand still while it searches, and a game that was
// stopped stays stopped when the user goes back to normal computing or when the solution has been played.
TEST_F(GameFlowTest, FindSolutionKeepsTheClocksAndAStoppedGame) {
    CGame &game = Game();
    std::string error;
    // Black is the engine; the players have used some time.
    const auto load = [&](const std::string &text) {
        ASSERT_TRUE(flow.LoadGameText(text, error)) << error;
        ASSERT_EQ(game.gameState, GAME_STOPPED);
        game.header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
        game.Clock().SetSide(0, 10);
        game.Clock().SetSide(1, 20);
    };

    // Left before a mate is found: a search that does not end by itself.
    load("FORMAT WXF\nSTART{ C2.5 }END\n");
    flow.SetComputingMode(COMPUTE_FIND_SOLUTION);
    ASSERT_TRUE(view.PumpUntil([&] { return game.GetEngine().IsSearching(); }, 10000));
    for (int tick = 0; tick < 4; ++tick)
        flow.ClockTick();
    EXPECT_EQ(game.Clock().Side(0), 10u) << "the side to move's clock";
    flow.SetComputingMode(COMPUTE_NORMAL);
    ASSERT_TRUE(view.PumpUntil([&] { return !EngineRunning(); }, 10000));
    view.PumpFor(200);
    EXPECT_EQ(game.computingMode.load(), COMPUTE_NORMAL);
    EXPECT_EQ(game.gameState, GAME_STOPPED);
    EXPECT_EQ(game.currentEntry, 1) << "no move is played";
    for (int tick = 0; tick < 4; ++tick)
        flow.ClockTick();
    EXPECT_EQ(game.Clock().Side(0), 10u);
    EXPECT_EQ(game.Clock().Side(1), 20u);

    // The solution played (red mates in two, the rooks' ladder): the engine does not answer it, and the clocks stay.
    load("FORMAT WXF\nSETUP{ Kd0; Ra7; Ri6; ke9 }\nSTART{ }END\n");
    flow.SetComputingMode(COMPUTE_FIND_SOLUTION);
    ASSERT_TRUE(view.PumpUntil([&] { return game.currentEntry == 1; }, 30000));
    view.PumpFor(300);
    EXPECT_EQ(game.currentEntry, 1);
    EXPECT_EQ(game.computingMode.load(), COMPUTE_NORMAL);
    EXPECT_EQ(game.gameState, GAME_STOPPED);
    EXPECT_FALSE(EngineRunning());
    flow.ClockTick();
    EXPECT_EQ(game.Clock().Side(0), 10u);
    EXPECT_EQ(game.Clock().Side(1), 20u);
}

// Stepping over a result marker takes no turn: the side to move stays right both ways.
TEST_F(GameFlowTest, NavigationOverAResultMarkerKeepsTheSideToMove) {
    CGame &game = Game();
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    HumanMove(MakeMoveCode(64, 67));
    HumanMove(MakeMoveCode(19, 22));
    ASSERT_TRUE(game.MakeMove(MOVE_RED_WINS, ORIGIN_USER));
    ASSERT_EQ(game.sideToMove, SIDE_RED);
    flow.Undo();
    EXPECT_EQ(game.currentEntry, 2);
    EXPECT_EQ(game.sideToMove, SIDE_RED);
    flow.Redo();
    EXPECT_EQ(game.currentEntry, 3);
    EXPECT_EQ(game.gameState, GAME_OVER);
    EXPECT_EQ(game.sideToMove, SIDE_RED);
    flow.GoToPly(0);
    EXPECT_EQ(game.sideToMove, SIDE_RED);
    EXPECT_EQ(game.gameState, GAME_STOPPED);
    flow.GoToPly(3);
    EXPECT_EQ(game.sideToMove, SIDE_RED);
    EXPECT_EQ(game.gameState, GAME_OVER);
    ExpectGameMatchesHistory(game);
}

TEST_F(GameFlowTest, OfferDrawIsAcceptedOnlyBeforeTheSecondPly) {
    CGame &game = Game();
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    HumanMove(MakeMoveCode(64, 67));
    HumanMove(MakeMoveCode(19, 22));
    EXPECT_FALSE(flow.OfferDraw());
    EXPECT_EQ(game.gameState, GAME_IN_PLAY);
    flow.NewDocument();
    EXPECT_TRUE(flow.OfferDraw());
    EXPECT_EQ(flow.gameOverCode, GAME_OVER_DRAW);
    EXPECT_EQ(game.header.result, 2);
}

// The hint list is read in turn; an entry no longer legal sends the reading back to the first entry, and a list
// with nothing legal shows nothing and starts over.
TEST_F(GameFlowTest, HintsCycleAndAStaleListStartsOver) {
    CGame &game = Game();
    const MoveCode a = MakeMoveCode(64, 67);
    const MoveCode b = MakeMoveCode(70, 61);
    const MoveCode illegal = MakeMoveCode(64, 74);
    game.hintMoves.fill(NO_MOVE);
    game.hintMoves[0] = a;
    game.hintMoves[1] = b;
    game.hintMoves[2] = illegal;
    game.hintCount = 3;
    game.hintPosition = 0;
    EXPECT_EQ(flow.TakeHint(), a);
    EXPECT_EQ(flow.TakeHint(), b);
    EXPECT_EQ(flow.TakeHint(), a); // the illegal third entry: back to the first
    EXPECT_EQ(game.hintPosition, 1);
    game.hintMoves[0] = illegal;
    game.hintMoves[1] = illegal;
    game.hintPosition = 0;
    EXPECT_EQ(flow.TakeHint(), NO_MOVE);
    EXPECT_EQ(game.hintPosition, 0);
}

// A game handed over by the database window or the book tree is loaded by the next new game, which leaves it
// stopped and the engine held; dropping it (a cancelled save prompt) loads nothing.
TEST_F(GameFlowTest, NewDocumentLoadsAHandedOverGame) {
    CGame &game = Game();
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    HumanMove(MakeMoveCode(64, 67));
    HumanMove(MakeMoveCode(19, 22));
    const std::string text = game.GetGameText();
    auto file = std::make_unique<CGameFile>();
    ASSERT_TRUE(file->ParseText(text, 0, false));

    flow.NewDocument();
    flow.SetHandOffGame(std::move(file), 12, "/db/games.gdb");
    flow.DropHandOffGame();
    flow.NewDocument();
    EXPECT_EQ(game.currentEntry, 0);

    file = std::make_unique<CGameFile>();
    ASSERT_TRUE(file->ParseText(text, 0, false));
    flow.SetHandOffGame(std::move(file), 12, "/db/games.gdb");
    flow.NewDocument();
    EXPECT_FALSE(flow.HasHandOffGame());
    EXPECT_EQ(game.currentEntry, 2);
    EXPECT_EQ(game.history[1].move, MakeMoveCode(19, 22));
    EXPECT_EQ(game.gameState, GAME_STOPPED);
    EXPECT_TRUE(game.engineOff);
    EXPECT_EQ(flow.handOffIndex, 12);
    EXPECT_EQ(flow.handOffPath, "/db/games.gdb");
    view.PumpFor(100);
    EXPECT_FALSE(EngineRunning());
    ExpectGameMatchesHistory(game);
}

// A file that holds no game, opened over a tournament game that came from the database: nothing of the game
// changes, neither its level (the clocks would turn from the time left to the time used) nor its place in the
// database, its clocks, its state or its modified flag.
TEST_F(GameFlowTest, AFailedLoadChangesNothing) {
    options.engine.levelMode = LEVEL_TOURNAMENT | LEVEL_BULLET | LEVEL_TIME;
    ApplyOptions();
    CGame &game = Game();
    game.header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    HumanMove(MakeMoveCode(64, 67));
    HumanMove(MakeMoveCode(19, 22));
    auto file = std::make_unique<CGameFile>();
    ASSERT_TRUE(file->ParseText(game.GetGameText(), 0, false));
    flow.SetHandOffGame(std::move(file), 12, "/db/games.gdb", 40);
    flow.NewDocument();
    flow.PauseGame(); // play on from the handed-over game
    game.Clock().Set(120, 38);
    view.modified = true;
    const std::string text = game.GetGameText();

    std::istringstream prose("Milk, bread and eggs.\nAnd tea.\n");
    std::string error;
    EXPECT_FALSE(flow.LoadDocument(prose, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(view.levelModes.empty());
    EXPECT_EQ(game.GetGameText(), text);
    EXPECT_EQ(game.Clock().Side(0), 120u);
    EXPECT_EQ(game.Clock().Side(1), 38u);
    EXPECT_EQ(flow.ClockSeconds(0), 300 - 60);
    EXPECT_EQ(flow.handOffIndex, 12);
    EXPECT_EQ(flow.handOffPath, "/db/games.gdb");
    EXPECT_EQ(flow.handOffRecordId, 40);
    EXPECT_EQ(game.gameState, GAME_IN_PLAY);
    EXPECT_FALSE(game.engineOff);
    EXPECT_TRUE(view.modified);

    // A game read sets the level of a loaded game.
    std::istringstream in(text);
    EXPECT_TRUE(flow.LoadDocument(in, error)) << error;
    EXPECT_EQ(view.levelModes, std::vector<int>{LEVEL_NORMAL});
    EXPECT_EQ(flow.handOffIndex, -1);
}

// While the program asks about the game, the engines of a game between them hold: no move is made, no clock
// counts; nested holds keep them until the last release, and play goes on afterwards. A result that came back
// meanwhile belongs to the game asked about: a new game started before the release drops it.
TEST_F(GameFlowTest, AHoldKeepsTheGameAndTheClocksUntilItsRelease) {
    SetPlayers(PLAYER_ENGINE, PLAYER_ENGINE);
    CGame &game = Game();
    ASSERT_TRUE(view.PumpUntil([&] { return game.currentEntry >= 2; }, 30000));
    flow.Hold();
    flow.Hold();
    const int plies = game.currentEntry;
    const uint32_t total = game.Clock().Total();
    for (int i = 0; i < 6; ++i) {
        view.PumpFor(100);
        EXPECT_EQ(flow.ClockTick(), -1);
    }
    EXPECT_EQ(game.currentEntry, plies);
    EXPECT_EQ(game.Clock().Total(), total);
    flow.ReleaseHold();
    view.PumpFor(300);
    EXPECT_EQ(game.currentEntry, plies) << "held until the last release";
    flow.ReleaseHold();
    ASSERT_TRUE(view.PumpUntil([&] { return game.currentEntry >= plies + 2; }, 30000));
    flow.ClockTick();
    EXPECT_GT(game.Clock().Total(), total);

    flow.Hold();
    view.PumpFor(300);
    flow.NewDocument();
    EXPECT_EQ(game.currentEntry, 0);
    view.PumpFor(300);
    EXPECT_EQ(game.currentEntry, 0);
    flow.ReleaseHold();
    ASSERT_TRUE(view.PumpUntil([&] { return game.currentEntry >= 2; }, 30000));
    ExpectGameMatchesHistory(game);
}

// The engine's time for its move stands still with the clocks while the program asks about the game: a search
// held for longer than its whole budget and then released goes on for the rest of its budget (here nearly all of
// it), instead of answering at once from the depth it had reached. Each budget is one second; the bound below
// leaves the test thread 700 ms to hold the search after it has started.
TEST_F(GameFlowTest, AHoldStopsTheEnginesTimeForItsMove) {
    constexpr int HOLD_MS = 1200;
    constexpr auto LEAST_LEFT = std::chrono::milliseconds(300);
    enum Held { THINKING, PONDERING, AFTER_THE_PONDER_HIT };
    struct Case {
        const char *name;
        int levelMode;
        int includeTime;
        // Black's time used when the game reaches it, in ticks.
        uint32_t blackUsed;
        Held held;
    };
    const Case cases[] = {
        {"time a move, on the total clock", LEVEL_TIME | LEVEL_NORMAL, 1, 0, THINKING},
        {"time a move, on the mover's clock", LEVEL_TIME | LEVEL_NORMAL, 0, 0, THINKING},
        {"bullet game, two ticks left before the control", LEVEL_TOURNAMENT | LEVEL_BULLET, 1, 594, THINKING},
        // The total clock runs from the start of the ponder search; the mover's from the hit.
        {"pondering, then the hit, on the total clock", LEVEL_TIME | LEVEL_NORMAL, 1, 0, PONDERING},
        {"ponder search after the hit, on the mover's clock", LEVEL_TIME | LEVEL_NORMAL, 0, 0, AFTER_THE_PONDER_HIT},
    };
    CEngine &engine = Game().GetEngine();
    // From the release, or from the hit that ends the engine's ponder on the human's time.
    Clock::time_point ownTimeGoesOn;
    const auto hold = [&] {
        flow.Hold();
        view.PumpFor(HOLD_MS);
        flow.ReleaseHold();
        ownTimeGoesOn = Clock::now();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        options.engine.levelMode = c.levelMode;
        options.engine.timeLimit = 2;
        options.engine.includeTime = c.includeTime;
        options.ponder = c.held == THINKING ? 0 : 1;
        ApplyOptions();
        flow.NewDocument();
        SetPlayers(PLAYER_HUMAN, PLAYER_ENGINE);
        Game().Clock().SetSide(SideIndex(SIDE_BLACK), c.blackUsed);
        const int startsBefore = view.searchStarts;
        HumanMove(MakeMoveCode(64, 67)); // the red cannon to the centre
        if (c.held == THINKING) {
            // A search of an earlier job may still be unwinding; the job of this move starts only after its end.
            ASSERT_TRUE(
                view.PumpUntil([&] { return view.searchStarts > startsBefore && engine.IsSearching(); }, 30000));
            hold();
        } else {
            ASSERT_TRUE(view.PumpUntil(
                [&] { return Game().currentEntry == 2 && engine.PonderState() == 1 && engine.IsSearching(); }, 30000));
            if (c.held == PONDERING) hold();
            HumanMove(engine.ExpectedReply());
            ownTimeGoesOn = Clock::now();
            ASSERT_EQ(engine.PonderState(), 1u) << "the ponder search goes on as the engine's own";
            if (c.held == AFTER_THE_PONDER_HIT) hold();
        }
        const int replyPly = c.held == THINKING ? 2 : 4;
        EXPECT_LT(Game().currentEntry, replyPly) << "no move while held";
        ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == replyPly; }, 30000));
        EXPECT_GE(Clock::now() - ownTimeGoesOn, LEAST_LEFT) << "the engine answered at once after the hold";
        ExpectGameMatchesHistory(Game());
    }
}

} // namespace

// The end-of-game test after a move, with the sides not yet swapped.
// The editor entered while the engine thinks: the search stops and nothing is played onto the edited board;
// Cancel gives back every move and the modified flag, and play goes on.
TEST_F(GameFlowTest, EditorDuringASearchAndCancelGivesTheGameBack) {
    options.engine.depthLimit = 30;
    ApplyOptions();
    HumanMove(MakeMoveCode(64, 67));
    ASSERT_TRUE(view.PumpUntil([&] { return EngineRunning(); }, 10000));
    view.modified = false;
    flow.SetEditMode(true);
    EXPECT_FALSE(Game().GetEngine().IsSearching());
    Game().EditClearBoard();
    view.PumpFor(50);
    EXPECT_FALSE(Game().GetEngine().IsSearching()) << "no search of the editor's board";
    EXPECT_EQ(Game().currentEntry, 1);
    view.modified = true;
    flow.CancelEdit();
    EXPECT_FALSE(view.modified) << "the game was not modified before editing";
    EXPECT_EQ(Game().currentEntry, 1);
    ExpectGameMatchesHistory(Game());
    options.engine.depthLimit = 2;
    ApplyOptions();
    flow.SettingsChanged();
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry == 2; }, 30000));
    ExpectGameMatchesHistory(Game());
}

// A set-up position left with the engine to move: the engine plays from it at once.
TEST_F(GameFlowTest, PlayGoesOnFromAnEditedBoard) {
    SetPlayers(PLAYER_HUMAN, PLAYER_ENGINE);
    flow.SetEditMode(true);
    CGame &game = Game();
    game.EditClearBoard();
    game.EditPutPiece(MakePieceCode(SIDE_BLACK, KING), 4);
    game.EditPutPiece(MakePieceCode(SIDE_BLACK, ROOK), 0);
    game.EditPutPiece(MakePieceCode(SIDE_RED, KING), 84);
    game.EditPutPiece(MakePieceCode(SIDE_RED, ROOK), 72);
    game.savedSide = SIDE_BLACK;
    ASSERT_EQ(game.IsEditBoardValid(), 1);
    flow.SetEditMode(false);
    EXPECT_TRUE(view.modified);
    EXPECT_EQ(game.sideToMove, SIDE_BLACK);
    ASSERT_TRUE(view.PumpUntil([&] { return game.currentEntry == 1; }, 30000));
    EXPECT_EQ(PieceSideOf(game.history[0].movingPiece), SIDE_BLACK);
}

// New and a loaded text replace the game under the editor: the editor is left and nothing of it comes back.
TEST_F(GameFlowTest, NewOrLoadedGameLeavesTheEditor) {
    const std::string text = Game().GetGameText();
    for (int round = 0; round < 2; ++round) {
        flow.SetEditMode(true);
        Game().EditClearBoard();
        std::string error;
        if (round == 0)
            flow.NewDocument();
        else
            ASSERT_TRUE(flow.LoadGameText(text, error)) << error;
        EXPECT_EQ(Game().editMode, 0);
        EXPECT_NE(Game().board[85], EMPTY) << "the new game's board, not the edited one";
        EXPECT_FALSE(Game().CancelEdit());
        ExpectGameMatchesHistory(Game());
    }
}

// Clear hash while the engine searches and ponders: the tables are cleared with the engine held, and play goes
// on (the ThreadSanitizer run checks that nothing races).
TEST_F(GameFlowTest, ClearHashDuringASearch) {
    options.engine.depthLimit = 30;
    ApplyOptions();
    SetPlayers(PLAYER_ENGINE, PLAYER_ENGINE);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(view.PumpUntil([&] { return EngineRunning(); }, 10000));
        view.PumpFor(20);
        flow.ClearHashTables();
    }
    options.engine.depthLimit = 2;
    ApplyOptions();
    flow.SettingsChanged();
    const int start = Game().currentEntry;
    ASSERT_TRUE(view.PumpUntil([&] { return Game().currentEntry >= start + 2; }, 30000));
    ExpectGameMatchesHistory(Game());
}

TEST(GameEndTest, CodesAndSounds) {
    const GameOptions options = FlowTestOptions();
    struct Case {
        const char *name;
        std::vector<std::pair<int, PieceCode>> pieces;
        MoveCode move; // made by red before the test, or NO_MOVE
        int redKind;
        int expectedCode;
        int expectedSound;
    };
    const PieceCode blackKing = MakePieceCode(SIDE_BLACK, KING);
    const PieceCode redKing = MakePieceCode(SIDE_RED, KING);
    const PieceCode redRook = MakePieceCode(SIDE_RED, ROOK);
    const PieceCode blackPawn = MakePieceCode(SIDE_BLACK, PAWN);
    const std::vector<Case> cases = {
        // Black's king on 3 can go nowhere: 4 faces the red king, 12 is on the rook's row.
        {"opponent without a move, human mover",
         {{3, blackKing}, {85, redKing}, {9, redRook}},
         NO_MOVE,
         PLAYER_HUMAN,
         SIDE_RED,
         SOUND_HUMAN_VICTORY},
        {"opponent without a move, computer mover",
         {{3, blackKing}, {85, redKing}, {9, redRook}},
         NO_MOVE,
         PLAYER_ENGINE,
         SIDE_RED,
         SOUND_COMPUTER_VICTORY},
        {"check",
         {{4, blackKing}, {84, redKing}, {40, redRook}},
         NO_MOVE,
         PLAYER_HUMAN,
         GAME_OVER_NONE,
         SOUND_HUMAN_CHECK},
        {"quiet move",
         {{4, blackKing}, {84, redKing}, {38, redRook}},
         NO_MOVE,
         PLAYER_ENGINE,
         GAME_OVER_NONE,
         SOUND_COMPUTER_MOVE},
        {"capture",
         {{4, blackKing}, {84, redKing}, {36, redRook}, {27, blackPawn}},
         MakeMoveCode(36, 27),
         PLAYER_HUMAN,
         GAME_OVER_NONE,
         SOUND_HUMAN_CAPTURE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CGameFlow flow(options);
        CGame &game = flow.Game();
        Board board;
        board.fill(EMPTY);
        for (const auto &[square, piece] : c.pieces)
            board[square] = piece;
        ASSERT_TRUE(game.SetupFromBoard(board));
        game.sideToMove = SIDE_RED;
        game.otherSide = SIDE_BLACK;
        game.header.kind = {PLAYER_HUMAN, c.redKind};
        if (c.move != NO_MOVE) {
            ASSERT_TRUE(game.MakeMove(c.move, ORIGIN_USER));
        }
        int sound = 0;
        EXPECT_EQ(flow.CheckGameEnd(sound), c.expectedCode);
        EXPECT_EQ(sound, c.expectedSound);
    }
}

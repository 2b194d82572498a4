#include "SearchTestSupport.h"

#include "engine/OpeningBook.h"
#include "engine/ReportLog.h"
#include "engine/SearchReport.h"
#include "engine/Notation.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace searchtest {

namespace {

// Black to move with exactly one legal move: the pawn on 81 steps to 82 (the king can go nowhere).
const std::array<std::string_view, 10> ONE_MOVE = {
    "...k.....", "........R", ".........", ".........", ".........",
    ".........", ".........", ".........", ".........", "p...K....",
};
// The same without the pawn: black has no legal move.
const std::array<std::string_view, 10> NO_MOVE_BOARD = {
    "...k.....", "........R", ".........", ".........", ".........",
    ".........", ".........", ".........", ".........", "....K....",
};
// Red mates in one, the rook from 44 to 8 (the search stops early at iteration 5 in the modes without a limit).
const std::array<std::string_view, 10> MATE_IN_ONE = {
    "....k....", "R........", ".........", ".........", "........R",
    ".........", ".........", ".........", ".........", "...K.....",
};
class RecordingObserver : public IEngineObserver {
public:
    void SetThinkingLine(ThinkingLine line, const std::string &text) override {
        lines[line] = text;
        ++writes[line];
    }
    void SetMoveMarkers(uint32_t e, uint32_t b, uint32_t p) override { markers = {e, b, p}; }
    void ClearMoveMarkers() override { markers = {NO_MOVE, NO_MOVE, NO_MOVE}; }
    void SetCaptionText(const std::string &text) override { caption = text; }

    std::array<std::string, THINKING_LINE_COUNT> lines;
    std::array<int, THINKING_LINE_COUNT> writes{};
    std::array<uint32_t, 3> markers{NO_MOVE, NO_MOVE, NO_MOVE};
    std::string caption;
};

// A book that holds the positions after the given red first moves, each with a red weight.
COpeningBook BookOfFirstMoves(const std::vector<std::pair<MoveCode, int>> &moves) {
    std::vector<BookEntry> entries;
    for (auto [move, weight] : moves) {
        CPosition position;
        position.MakeMove(move);
        BookEntry entry;
        entry.keyLow = static_cast<uint32_t>(position.positionKey);
        entry.keyHigh = static_cast<uint32_t>(position.positionKey >> 32);
        entry.flags = static_cast<uint16_t>(BOOK_FOR_RED | weight << BOOK_RED_WEIGHT_SHIFT);
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const BookEntry &a, const BookEntry &b) {
        return COpeningBook::KeyLess(a.keyLow, a.keyHigh, b.keyLow, b.keyHigh);
    });
    COpeningBook book;
    EXPECT_TRUE(book.SetEntries(entries));
    return book;
}

class ThinkTest : public ::testing::Test {};

} // namespace

TEST_F(ThinkTest, OneLegalMoveIsPlayedAtOnceExceptWhenPondering) {
    auto engine = MakeSearchEngine();
    SetBoard(*engine, ONE_MOVE, SIDE_BLACK);
    EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_FORCED);
    EXPECT_EQ(engine->chosenMove, M(81, 82));
    EXPECT_FALSE(engine->IsSearching());

    EXPECT_EQ(engine->Think(SEARCH_PONDER, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(engine->chosenMove, M(81, 82));
}

TEST_F(ThinkTest, NoLegalMoveGivesNoMove) {
    auto engine = MakeSearchEngine();
    SetBoard(*engine, NO_MOVE_BOARD, SIDE_BLACK);
    for (uint32_t mode : {SEARCH_MOVE, SEARCH_PONDER, SEARCH_SOLUTION}) {
        EXPECT_EQ(engine->Think(mode, NO_MOVE), THINK_FORCED) << mode;
        EXPECT_EQ(engine->chosenMove, NO_MOVE) << mode;
    }
}

TEST_F(ThinkTest, IterationLimitOfEachMode) {
    struct Case {
        uint32_t mode;
        int levelMode, analysisDepthOn, analysisTimeOn;
        uint32_t limit;
    } cases[] = {
        {SEARCH_MOVE, 6, 0, 0, 3},
        {SEARCH_GUESS, 6, 0, 0, 3},
        {SEARCH_OTHER_MOVE, 6, 0, 0, 3},
        {SEARCH_MOVE, 5, 0, 0, 100},
        {SEARCH_ANALYSIS, 6, 1, 0, 2},
        {SEARCH_ANALYSIS, 6, 0, 1, 100},
        {SEARCH_ANALYSIS_ON_FLY, 6, 0, 0, 100},
        {SEARCH_SOLUTION, 6, 0, 0, 100},
        {SEARCH_PONDER, 6, 0, 0, 100},
    };
    for (const Case &c : cases) {
        EngineOptions options = TestOptions();
        options.levelMode = c.levelMode;
        options.depthLimit = 3;
        options.timeLimit = 0; // a time limit that is up at once
        options.analysisDepthLimited = c.analysisDepthOn;
        options.analysisDepth = 2;
        options.analysisTimeLimited = c.analysisTimeOn;
        options.analysisTime = 0;
        auto engine = MakeSearchEngine(options);
        SetBoard(*engine, MATE_IN_ONE, SIDE_RED);
        EXPECT_EQ(engine->Think(c.mode, NO_MOVE), THINK_SEARCHED) << c.mode;
        EXPECT_EQ(engine->IterationLimit(), c.limit) << c.mode << " " << c.levelMode;
        // A time that is up at once still lets the first iteration complete: a search gives no move without one.
        // The solution search ends at the mate as soon as it is proven (one ply); the other modes from iteration 5.
        const uint32_t expectedDepth = c.limit < 100                                                   ? c.limit
                                       : (c.levelMode == 5 || c.analysisTimeOn || c.mode == SEARCH_SOLUTION) ? 1
                                                                                                     : 5;
        EXPECT_EQ(engine->depthReached, expectedDepth) << c.mode << " " << c.levelMode;
        EXPECT_EQ(engine->chosenMove, M(44, 8)) << c.mode << " " << c.levelMode;
    }
}

namespace {

// Runs `action` on the engine thread at the first write of the thinking pane's line `line` while the search is
// in iteration `iteration`.
class IterationTrigger : public IEngineObserver {
public:
    IterationTrigger(CEngine &engine, ThinkingLine line, uint32_t iteration, std::function<void()> action)
        : engine(engine), line(line), iteration(iteration), action(std::move(action)) {}
    void SetThinkingLine(ThinkingLine written, const std::string &) override {
        if (done || written != line || engine.Iteration() != iteration) return;
        done = true;
        nodesAtTrigger = engine.Nodes();
        action();
    }
    void SetMoveMarkers(uint32_t, uint32_t, uint32_t) override {}
    void ClearMoveMarkers() override {}
    void SetCaptionText(const std::string &) override {}

    CEngine &engine;
    ThinkingLine line;
    uint32_t iteration;
    std::function<void()> action;
    bool done = false;
    uint64_t nodesAtTrigger = 0;
};

} // namespace

// Neither the clock nor a move-now request ends the first iteration: the move comes from a search of its own
// (here the mate), not from the root ordering. From the second iteration on both end the search at once.
TEST_F(ThinkTest, TheFirstIterationAlwaysCompletes) {
    // A time limit of no ticks: the time is up from the start, on the clock the search measures.
    for (const int includeTime : {0, 1}) {
        EngineOptions options = TestOptions();
        options.levelMode = LEVEL_NORMAL | LEVEL_TIME;
        options.timeLimit = 0;
        options.includeTime = includeTime;
        auto engine = MakeSearchEngine(options);
        engine->SetClocks(ClockReading{{300, 200}, 500});
        SetBoard(*engine, MATE_IN_ONE, SIDE_RED);
        ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        EXPECT_EQ(engine->depthReached, 1u) << includeTime;
        EXPECT_EQ(engine->chosenMove, M(44, 8)) << includeTime;
    }
    EngineOptions options = TestOptions();
    auto engine = MakeSearchEngine(options);
    SetBoard(*engine, MATE_IN_ONE, SIDE_RED);
    for (const uint32_t iteration : {1u, 2u}) {
        IterationTrigger trigger(*engine, THINKING_DEPTH, iteration, [&] { engine->RequestMoveNow(); });
        engine->SetObserver(&trigger);
        ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        ASSERT_TRUE(trigger.done);
        EXPECT_EQ(engine->depthReached, 1u) << iteration;
        EXPECT_EQ(engine->chosenMove, M(44, 8)) << iteration;
        engine->SetObserver(nullptr);
    }
}

// A solution search ends at a proven mate, for the mating and the mated side, also when the side's last score was
// that mate already (the guess of the reply while pondering searches the human's position): the early stop of play
// waits for a better score and would search on to the hundredth iteration, with no Move now to end it.
TEST_F(ThinkTest, ASolutionSearchEndsAtAProvenMate) {
    // MATE_IN_ONE with black to move and a pawn to move besides the king: every move is mated at once.
    const std::array<std::string_view, 10> mated = {
        "....k....", "R........", ".........", ".........", "........R",
        ".........", "p........", ".........", ".........", "...K.....",
    };
    struct Case {
        const char *name;
        const std::array<std::string_view, 10> &board;
        int side;
        int score;
        // The iteration that finds the mate: the first that sees its plies in full.
        uint32_t provenAt;
    } cases[] = {
        {"mating", MATE_IN_ONE, SIDE_RED, 9999, 1},
        {"mated", mated, SIDE_BLACK, -9998, 2},
    };
    for (const Case &c : cases) {
        auto engine = MakeSearchEngine();
        SetBoard(*engine, c.board, c.side);
        for (const int lastScore : {0, c.score}) {
            engine->SetLastScore(c.side, lastScore);
            ASSERT_EQ(engine->IterativeDeepening(7, SEARCH_SOLUTION, NO_MOVE), THINK_SEARCHED) << c.name;
            EXPECT_EQ(engine->IterationScore(), c.score) << c.name << " " << lastScore;
            EXPECT_EQ(engine->depthReached, c.provenAt) << c.name << " " << lastScore;
            if (c.side == SIDE_RED) {
                EXPECT_EQ(engine->chosenMove, M(44, 8)) << lastScore;
            }
        }
    }
    // Play keeps its own early stop: from the fifth iteration, and only above the side's last score.
    auto engine = MakeSearchEngine();
    SetBoard(*engine, MATE_IN_ONE, SIDE_RED);
    engine->SetLastScore(SIDE_RED, 9999);
    ASSERT_EQ(engine->IterativeDeepening(7, SEARCH_ANALYSIS_ON_FLY, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(engine->depthReached, 7u);
}

// A search told to stop while it searches a root move's subtree (its time up or Move now: the same stop test)
// stops within a few hundred nodes (the node search tests the stop at one node in 64), however few nodes it has
// searched since the root: it does not wait for a thousand nodes of its own.
TEST_F(ThinkTest, AStopInsideARootMoveEndsTheSearchSoon) {
    EngineOptions options = TestOptions();
    options.hashMegabytes = 16;
    auto engine = MakeSearchEngine(options);
    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    // The request comes as the first root move of the fifth iteration is made.
    IterationTrigger trigger(*engine, THINKING_CURRENT, 5, [&] { engine->RequestMoveNow(); });
    engine->SetObserver(&trigger);
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    ASSERT_TRUE(trigger.done);
    EXPECT_EQ(engine->depthReached, 4u);
    EXPECT_NE(engine->chosenMove, NO_MOVE);
    EXPECT_LT(engine->nodeTotal - trigger.nodesAtTrigger, 512u);
}

TEST_F(ThinkTest, BookChoice) {
    const MoveCode knight = M(82, 65), knightMirror = M(88, 69);
    const MoveCode pawn = M(60, 51), pawnMirror = M(56, 47);
    const COpeningBook book = BookOfFirstMoves({{knight, 3}, {pawn, 5}});
    EngineOptions options = TestOptions();
    options.useBook = 1;

    // Without random choice: the first book move in generation order.
    options.bookRandom = 0;
    auto engine = MakeSearchEngine(options);
    engine->SetBook(&book);
    EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_BOOK);
    EXPECT_EQ(engine->chosenMove, knight);
    EXPECT_EQ(engine->choiceKind, 2);
    EXPECT_EQ(engine->BookMoveCount(), 4u); // mirrored positions count too

    // A move to avoid is never played, from the book either.
    engine->SetInitialPosition();
    EXPECT_EQ(engine->Think(SEARCH_OTHER_MOVE, knight), THINK_BOOK);
    EXPECT_EQ(engine->chosenMove, knightMirror);

    // With random choice by weight: only the best-weighted moves.
    options.bookRandom = 1;
    options.bookWeighted = 1;
    engine = MakeSearchEngine(options);
    engine->SetBook(&book);
    for (int i = 0; i < 8; ++i) {
        engine->SetInitialPosition();
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_BOOK);
        EXPECT_TRUE(engine->chosenMove == pawn || engine->chosenMove == pawnMirror);
        EXPECT_EQ(engine->BookMoveCount(), 2u);
    }

    // The solution search never uses the book; nor does a position not reached from the initial setup.
    engine->SetInitialPosition();
    EXPECT_EQ(engine->IterativeDeepening(1, SEARCH_SOLUTION, NO_MOVE), THINK_SEARCHED);
    engine->SetInitialPosition();
    engine->standardStart = 0;
    options.levelMode = 6;
    options.depthLimit = 1;
    engine->SetOptions(options);
    EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
}

TEST_F(ThinkTest, EachEngineChoosesFromTheBookItWasHanded) {
    const MoveCode knight = M(82, 65), pawn = M(58, 49); // the central pawn has no mirror image
    const COpeningBook knightBook = BookOfFirstMoves({{knight, 3}});
    const COpeningBook pawnBook = BookOfFirstMoves({{pawn, 3}});
    EngineOptions options = TestOptions();
    options.useBook = 1;
    options.bookRandom = 0;
    options.levelMode = 6;
    options.depthLimit = 1;
    struct Case {
        const COpeningBook *book;
        int result;
        MoveCode move;
    } cases[] = {{&knightBook, THINK_BOOK, knight}, {&pawnBook, THINK_BOOK, pawn}, {nullptr, THINK_SEARCHED, NO_MOVE}};
    std::vector<std::unique_ptr<CEngine>> engines;
    for (const Case &c : cases) {
        engines.push_back(MakeSearchEngine(options));
        engines.back()->SetBook(c.book);
    }
    for (std::size_t i = 0; i < engines.size(); ++i) {
        EXPECT_EQ(engines[i]->Think(SEARCH_MOVE, NO_MOVE), cases[i].result) << i;
        if (cases[i].move != NO_MOVE)
            EXPECT_EQ(engines[i]->chosenMove, cases[i].move) << i;
        else
            EXPECT_NE(engines[i]->chosenMove, NO_MOVE) << "without a book the engine plays from its search";
    }
}

TEST_F(ThinkTest, MoveToAvoidIsNotSearched) {
    EngineOptions options = TestOptions();
    options.depthLimit = 1;
    auto engine = MakeSearchEngine(options);
    SetBoard(*engine, MATE_IN_ONE, SIDE_RED);
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    const MoveCode mate = engine->chosenMove;
    EXPECT_EQ(engine->Think(SEARCH_OTHER_MOVE, mate), THINK_SEARCHED);
    EXPECT_NE(engine->chosenMove, mate);
    EXPECT_NE(engine->chosenMove, NO_MOVE);
}

TEST_F(ThinkTest, TimeBudgetOfEveryKind) {
    struct Case {
        const char *name;
        int levelMode, incT;
        uint32_t mode;
        int plies;
        uint32_t own, total, deadline;
    } cases[] = {
        {"depth only", 6, 1, SEARCH_MOVE, 0, 50, 80, 268435455},
        {"time, total clock", 5, 1, SEARCH_MOVE, 0, 50, 80, 90},
        {"time, own clock", 5, 0, SEARCH_MOVE, 0, 50, 80, 60},
        {"neither limit", 4, 0, SEARCH_MOVE, 0, 50, 80, 60},
        // The players' clocks stand still in an analysis: the total clock measures it.
        {"analysis", 73, 1, SEARCH_ANALYSIS, 0, 50, 80, 80 + 3600},
        {"bullet early", 25, 1, SEARCH_MOVE, 10, 320, 700, 328},
        {"bullet late", 25, 1, SEARCH_MOVE, 10, 460, 900, 464},
        {"bullet at the end", 25, 1, SEARCH_MOVE, 10, 598, 900, 599},
        {"blitz early", 41, 1, SEARCH_MOVE, 10, 100, 200, 150},
        {"blitz middle", 41, 1, SEARCH_MOVE, 10, 1000, 2000, 1024},
        {"blitz at the end", 41, 1, SEARCH_MOVE, 10, 1790, 3000, 1796},
        {"standard move 21", 73, 1, SEARCH_MOVE, 40, 8000, 9000, 8000 + 6400 / 21},
        {"standard move 40", 73, 1, SEARCH_MOVE, 78, 14390, 20000, 14395},
        {"standard move 41", 73, 1, SEARCH_MOVE, 80, 14000, 20000, 14000 + 7600 / 21},
        {"standard last period", 73, 1, SEARCH_MOVE, 120, 22000, 40000, 22160},
        {"standard out of time", 73, 1, SEARCH_MOVE, 120, 25190, 40000, 25191},
        {"fourth kind", 137, 1, SEARCH_MOVE, 39, 1000, 2000, 1000 + 8000 / 18},
        {"fourth kind later", 137, 1, SEARCH_MOVE, 39, 9500, 20000, 9558},
        {"tournament of no kind", 9, 1, SEARCH_MOVE, 0, 50, 80, 60},
    };
    for (const Case &c : cases) {
        EngineOptions options = TestOptions();
        options.levelMode = c.levelMode;
        options.includeTime = c.incT;
        options.timeLimit = 10;
        options.analysisTime = 3600;
        CTimeBudget budget;
        budget.SetMode(c.mode);
        // Black's clock is not the searcher's.
        budget.Start(SIDE_RED, c.plies, options, ClockReading{{c.own + 1000, c.own}, c.total});
        EXPECT_EQ(budget.Deadline(), c.deadline) << c.name;
    }
}

// The deadline is on the clocks' reading at the start; the budget measures on from there, on the total clock or
// the searcher's own as the level says.
TEST_F(ThinkTest, StopTestMeasuresTheRightClock) {
    EngineOptions options = TestOptions();
    options.levelMode = 5;
    options.timeLimit = 10;
    options.includeTime = 1;
    options.analysisTime = 2;
    const ClockReading clocks{{5000, 320}, 100};
    struct Case {
        const char *name;
        int levelMode, includeTime;
        uint32_t mode;
        ElapsedTicks justBefore, atDeadline;
    } cases[] = {
        {"total clock", 5, 1, SEARCH_MOVE, {1000, 9}, {0, 10}},
        {"own clock", 5, 0, SEARCH_MOVE, {9, 1000}, {10, 0}},
        // The players' clocks stand still in an analysis: the total clock measures it.
        {"analysis", 5, 0, SEARCH_ANALYSIS, {1000, 1}, {0, 2}},
        // A tournament game measures the searcher's own clock, bullet's early budget being 8 ticks.
        {"tournament", 25, 1, SEARCH_MOVE, {7, 1000}, {8, 0}},
    };
    for (const Case &c : cases) {
        options.levelMode = c.levelMode;
        options.includeTime = c.includeTime;
        options.analysisTimeLimited = 1;
        CTimeBudget budget;
        budget.SetMode(c.mode);
        budget.Start(SIDE_RED, 0, options, clocks);
        EXPECT_FALSE(budget.IsUp(options, PonderPhase::NONE, 1, c.justBefore)) << c.name;
        EXPECT_TRUE(budget.IsUp(options, PonderPhase::NONE, 1, c.atDeadline)) << c.name;
        EXPECT_FALSE(budget.IsUp(options, PonderPhase::NONE, 1, ElapsedTicks{})) << c.name;
    }
    // An analysis without its time limit has no clock, nor have analysis on the fly and solution searches.
    options.analysisTimeLimited = 0;
    for (const uint32_t mode : {SEARCH_ANALYSIS, SEARCH_ANALYSIS_ON_FLY, SEARCH_SOLUTION}) {
        CTimeBudget budget;
        budget.SetMode(mode);
        budget.Start(SIDE_RED, 0, options, clocks);
        EXPECT_FALSE(budget.IsUp(options, PonderPhase::NONE, 1, ElapsedTicks{100000, 100000})) << mode;
    }
    // The engine's stop test: a move-now request still ends a search without a clock.
    options.levelMode = 5;
    auto engine = MakeSearchEngine(options);
    for (const uint32_t mode : {SEARCH_ANALYSIS_ON_FLY, SEARCH_SOLUTION}) {
        engine->SetSearchMode(mode);
        EXPECT_EQ(engine->StopTest(), 0u) << mode;
        engine->RequestMoveNow();
        EXPECT_NE(engine->StopTest(), 0u) << mode;
        engine->ClearRequests();
    }
}

// A ponder search has no clock until the opponent plays the expected reply; then it is the engine's own search,
// ended by its deadline under a time limit, else by the depth limit.
TEST_F(ThinkTest, APonderSearchMeetsItsLimitsOnlyAfterAHit) {
    struct Case {
        const char *name;
        int levelMode;
        PonderPhase phase;
        uint32_t elapsed, iteration;
        bool up;
    } cases[] = {
        {"pondering, past the deadline", 5, PonderPhase::PONDERING, 10, 9, false},
        {"hit, before the deadline", 5, PonderPhase::HIT, 9, 9, false},
        {"hit, at the deadline", 5, PonderPhase::HIT, 10, 1, true},
        {"hit, depth limit not passed", 6, PonderPhase::HIT, 10, 3, false},
        {"hit, depth limit passed", 6, PonderPhase::HIT, 0, 4, true},
    };
    for (const Case &c : cases) {
        EngineOptions options = TestOptions();
        options.levelMode = c.levelMode;
        options.timeLimit = 10;
        options.depthLimit = 3;
        options.includeTime = 1;
        CTimeBudget budget;
        budget.SetMode(SEARCH_PONDER);
        budget.Start(SIDE_RED, 0, options, ClockReading{{0, 0}, 100});
        EXPECT_EQ(budget.IsUp(options, c.phase, c.iteration, ElapsedTicks{c.elapsed, c.elapsed}), c.up) << c.name;
    }
}

TEST_F(ThinkTest, TournamentGamesBlankTheSearchLinesButNotTheNodes) {
    RecordingObserver observer;
    EngineOptions options = TestOptions();
    options.levelMode = 25;
    auto engine = MakeSearchEngine(options);
    engine->SetObserver(&observer);
    engine->SetSearchMode(SEARCH_MOVE);
    for (int i = 0; i < 3; ++i) {
        engine->ShowDepth(3, 7, 100, 1);
        engine->ShowScore(10);
        engine->ShowNodes(5000, 4);
    }
    EXPECT_EQ(observer.lines[THINKING_DEPTH], " ");
    EXPECT_EQ(observer.writes[THINKING_DEPTH], 1);
    EXPECT_EQ(observer.lines[THINKING_SCORE], " ");
    EXPECT_EQ(observer.writes[THINKING_SCORE], 1);
    EXPECT_EQ(observer.lines[THINKING_NODES], "Nodes: 5k / 2knps");
    EXPECT_EQ(observer.writes[THINKING_NODES], 3);

    // The find-solution search writes its lines in a tournament game too; a normal game writes them again.
    engine->SetSearchMode(SEARCH_SOLUTION);
    engine->ShowDepth(3, 7, 100, 1);
    EXPECT_EQ(observer.lines[THINKING_DEPTH], "Depth: 2/7-->3");
    engine->SetSearchMode(SEARCH_MOVE);
    options.levelMode = 6;
    engine->SetOptions(options);
    engine->ShowDepth(3, 7, 8, 1);
    EXPECT_EQ(observer.lines[THINKING_DEPTH], "Depth: 3/7 of 8");
}

TEST_F(ThinkTest, SearchFillsTheThinkingPaneAndTheCoachHint) {
    RecordingObserver observer;
    EngineOptions options = TestOptions();
    options.depthLimit = 3;
    options.coach = 1;
    options.spy = 1;
    auto engine = MakeSearchEngine(options);
    engine->SetObserver(&observer);
    SetBoard(*engine, MATE_IN_ONE, SIDE_RED);
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(observer.lines[THINKING_DEPTH], "Depth: 3/" + std::to_string(engine->deepestPly) + " of 3");
    EXPECT_EQ(observer.lines[THINKING_FIRST], "1. R1+4");
    EXPECT_EQ(observer.lines[THINKING_VARIATION], "R1+4 ");
    EXPECT_EQ(observer.lines[THINKING_SCORE].substr(0, 12), "Score: +9999");
    EXPECT_EQ(observer.caption, "Mate in 1 move");
    EXPECT_EQ(observer.markers[1], NO_MOVE); // cleared when the search ended
}

// The score in brackets is the one the engine found for the same side earlier on the game's line: none at the
// first search, the last one two plies back, and after a new branch not the score of the line left behind.
TEST_F(ThinkTest, ThePreviousScoreIsOfTheGamesLineNotOfALineLeft) {
    RecordingObserver observer;
    EngineOptions options = TestOptions();
    options.depthLimit = 2;
    auto engine = MakeSearchEngine(options);
    engine->SetObserver(&observer);
    SetBoard(*engine, MIDDLE_GAME, SIDE_RED);
    const auto bracket = [&] {
        const std::string &line = observer.lines[THINKING_SCORE];
        const auto open = line.find('(');
        return open == std::string::npos ? std::string() : line.substr(open);
    };
    const auto search = [&](uint32_t mode, MoveCode avoid) {
        EXPECT_EQ(engine->Think(mode, avoid), THINK_SEARCHED);
        return engine->chosenMove;
    };
    // The game's move and change of sides.
    const auto play = [&](MoveCode move) {
        ASSERT_TRUE(engine->MakeMove(move));
        std::swap(engine->sideToMove, engine->otherSide);
    };
    const auto takeBack = [&] {
        ASSERT_TRUE(engine->TakeBackMove());
        std::swap(engine->sideToMove, engine->otherSide);
    };
    std::vector<MoveCode> played;
    std::vector<int32_t> redScores;
    for (int ply = 0; ply < 5; ++ply) {
        const MoveCode move = search(SEARCH_MOVE, NO_MOVE);
        if (ply == 0) {
            EXPECT_EQ(bracket(), "") << "no earlier search";
        } else if (ply == 2 || ply == 4) {
            EXPECT_EQ(bracket(), "(" + FormatScore(redScores.back()) + ")") << ply;
        }
        if (engine->sideToMove == SIDE_RED) redScores.push_back(engine->LastScore(SIDE_RED));
        if (ply == 4) break;
        play(move);
        played.push_back(move);
    }
    // Back to black's first reply and another one: red's search at ply 2 follows the score of ply 0, not that of
    // ply 4 on the line left.
    ASSERT_NE(redScores[2], redScores[0]);
    for (int i = 0; i < 3; ++i)
        takeBack();
    ASSERT_EQ(engine->sideToMove, SIDE_BLACK);
    const MoveCode other = search(SEARCH_OTHER_MOVE, played[1]);
    ASSERT_NE(other, played[1]);
    play(other);
    search(SEARCH_MOVE, NO_MOVE);
    EXPECT_EQ(bracket(), "(" + FormatScore(redScores[0]) + ")");
}

namespace {

class LogTest : public ThinkTest {
protected:
    void SetUp() override {
        ThinkTest::SetUp();
        path =
            std::filesystem::temp_directory_path() /
            ("kes-searchlog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
        std::filesystem::remove(path);
        log = std::make_unique<CReportLog>(path, [] { return std::time_t(0); });
    }
    void TearDown() override {
        std::filesystem::remove(path);
        ThinkTest::TearDown();
    }
    std::vector<std::string> Lines() {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::unique_ptr<CEngine> LoggingEngine(EngineOptions options) {
        options.log = 1;
        auto engine = MakeSearchEngine(options);
        engine->SetReportLog(log.get());
        return engine;
    }

    std::filesystem::path path;
    std::unique_ptr<CReportLog> log;
};

} // namespace

TEST_F(LogTest, OneSearchWritesStartVariationsAndSummary) {
    EngineOptions options = TestOptions();
    options.depthLimit = 3;
    auto engine = LoggingEngine(options);
    SetBoard(*engine, MIDDLE_GAME, SIDE_RED);
    engine->currentEntry = 0;
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    const auto lines = Lines();
    const std::string banner = CReportLog::Banner(0);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], banner.substr(2, banner.size() - 4));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Search for move 1 of White side");
    // The times are the search's own (mm:ss.t): a slow or busy machine may need more than a tenth of a second.
    const std::regex pv(R"(  +([1-3]) +(\d+) \d\d:\d\d\.\d +[+-]\d+\.\d\d  ((?:[RCHPEAK][1-9.+-][.+-][1-9] )+))");
    size_t i = 5;
    int iterations = 0;
    for (; i < lines.size() && std::regex_match(lines[i], pv); ++i)
        ++iterations;
    EXPECT_EQ(iterations, 3);
    ASSERT_LT(i, lines.size());
    EXPECT_TRUE(std::regex_match(
        lines[i],
        std::regex(
            R"(     SUMMARY: Depth: 3  Time: \d\d:\d\d\.\d Best move: [RCHPEAK][1-9][.+-][1-9]  Score: [+-]\d+\.\d\d  Nodes: \d+kN Speed: \d+ kNps)")))
        << lines[i];
    EXPECT_EQ(lines.size(), i + 3); // the summary's own two line breaks
}

TEST_F(LogTest, ForcedBookAndInterruptedSearches) {
    EngineOptions options = TestOptions();
    auto engine = LoggingEngine(options);
    SetBoard(*engine, ONE_MOVE, SIDE_BLACK);
    engine->Think(SEARCH_MOVE, NO_MOVE);

    const COpeningBook book = BookOfFirstMoves({{M(82, 65), 3}});
    engine->SetBook(&book);
    options.useBook = 1;
    options.bookRandom = 0;
    options.log = 1;
    engine->SetOptions(options);
    engine->SetInitialPosition();
    engine->Think(SEARCH_MOVE, NO_MOVE);

    engine->SetInitialPosition();
    engine->standardStart = 0;
    // A stop raised before the search, which its start leaves alone: the owner of the engine thread clears it.
    engine->SetStopClearedByOwner(true);
    engine->RequestStop();
    engine->Think(SEARCH_MOVE, NO_MOVE);
    engine->SetStopClearedByOwner(false);

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[4], "Search for move 1 of Black side");
    EXPECT_EQ(lines[5], "     P1.2");
    EXPECT_EQ(lines[6], "Search for move 1 of White side");
    EXPECT_EQ(lines[7], "     H8+7 (Opening book)");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "Search for move 1 of White side");
    EXPECT_EQ(lines[10], "     (Interrupted by user)");
    EXPECT_EQ(lines[11],
              "     SUMMARY: Depth: 0  Time: 00:00.0 Best move: (NA)  Score: +0.00  Nodes: 0kN Speed: 1 kNps");
}

TEST_F(ThinkTest, MoreThanEightyRootMovesAreAllKept) {
    EngineOptions options = TestOptions();
    options.depthLimit = 2;
    auto engine = MakeSearchEngine(options);
    SetBoard(*engine,
             {".....k...", "P........", "..N.....P", "....P....", "...C.....", ".R.......", ".......R.", ".....C...",
              "......N..", "....K...."},
             SIDE_RED);
    engine->listBounds[1] = 0;
    const int legal = engine->GenerateLegalMoves(SIDE_RED, 1, 1);
    ASSERT_GT(legal, 80);
    std::vector<MoveCode> moves;
    for (int i = 0; i < legal; ++i)
        moves.push_back(engine->moveList[i] & MOVE_MASK);
    EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(engine->RootMoves().size(), static_cast<std::size_t>(legal));
    std::vector<MoveCode> root;
    for (MoveListEntry entry : engine->RootMoves())
        root.push_back(entry & MOVE_MASK);
    std::sort(moves.begin(), moves.end());
    std::sort(root.begin(), root.end());
    EXPECT_EQ(root, moves);
    EXPECT_TRUE(std::binary_search(moves.begin(), moves.end(), engine->chosenMove));
}

} // namespace searchtest

#include "../engine/SearchTestSupport.h"
#include "tests/support/Deadline.h"

#include "platform/EngineGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace searchtest {

namespace {

// Black to move with one legal move, the pawn from 81 to 82; red has a rook and a cannon to think with.
const std::array<std::string_view, 10> ONE_REPLY = {
    "...k.....", "........R", ".........", ".........", ".........",
    ".........", ".........", ".......C.", ".........", "p...K....",
};

using kes::test::WaitFor;

// The human's legal moves, from a copy so that the engine's own lists stay untouched.
std::vector<MoveCode> LegalMoves(const CPosition &position) {
    auto copy = std::make_unique<CPosition>(position);
    copy->listBounds[1] = 0;
    const int n = copy->GenerateLegalMoves(copy->sideToMove, 1, 1);
    std::vector<MoveCode> moves;
    for (int i = 0; i < n; ++i)
        moves.push_back(copy->moveList[i] & MOVE_MASK);
    return moves;
}

// After the human's move the engine takes the pondered answer when the move was the expected reply.
int TakeAnswerAfter(CEngine &engine, MoveCode humanMove) {
    engine.MakeMove(humanMove);
    std::swap(engine.sideToMove, engine.otherSide);
    engine.listBounds[1] = 0;
    engine.GenerateLegalMoves(engine.sideToMove, 1, 1);
    return engine.TakePonderMove();
}

class PonderTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions options = TestOptions();
        options.levelMode = 6; // depth limit 3 once the search is the engine's own
        options.depthLimit = 3;
        engine = MakeSearchEngine(options);
    }
    void TearDown() override {
        if (thread.joinable()) {
            engine->StopAndWait();
            thread.join();
        }
    }
    // On a thread of its own, held at `gate` when one is given.
    void StartPondering(kes::EngineGate *gate = nullptr) {
        engine->SetGate(gate);
        engine->ResetPonder();
        // As the engine loop does it: busy from the start of the step to its end.
        thread = std::thread([this, gate] {
            if (gate) gate->Enter();
            engine->Ponder();
            if (gate) gate->Leave();
        });
    }
    bool PonderSearchRuns() {
        return WaitFor([this] { return engine->PonderState() == 1 && engine->IsSearching(); });
    }

    std::unique_ptr<CEngine> engine;
    std::thread thread;
};

} // namespace

TEST_F(PonderTest, SingleReplyIsPonderedWithoutAGuessAndAHitTakesTheAnswer) {
    SetBoard(*engine, ONE_REPLY, SIDE_BLACK);
    StartPondering();
    // Red mates soon, so the ponder search may end by itself at any time.
    ASSERT_TRUE(WaitFor([this] { return engine->ExpectedReply() == MakeMoveCode(81, 82); }));
    EXPECT_EQ(engine->OnOpponentMove(MakeMoveCode(81, 82)), 1);
    thread.join();
    EXPECT_EQ(engine->PonderState(), 2u);
    EXPECT_EQ(engine->gameSearches, 1u); // the ponder search alone: no guess
    const MoveCode answer = engine->PonderAnswer();
    ASSERT_NE(answer, NO_MOVE);
    EXPECT_EQ(TakeAnswerAfter(*engine, MakeMoveCode(81, 82)), 1);
    EXPECT_EQ(engine->chosenMove, answer);
}

// Whether the search, held at a safe point by the suspended gate, goes on searching after it: it is let run
// until it holds again with more nodes searched. False when it ends instead. Leaves the gate suspended.
bool SearchGoesOn(CEngine &engine, kes::EngineGate &gate) {
    const uint64_t nodes = engine.Nodes();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        gate.Resume();
        gate.Suspend();
        if (!gate.IsHeld()) return false; // the search ended and the thread parked
        if (engine.Nodes() > nodes) return engine.IsSearching();
    }
    return false;
}

// A time limit already passed when the ponder search starts: the search goes on until the expected reply comes,
// and then is the engine's own search, out of time at once, on either clock.
TEST_F(PonderTest, AHitUnderATimeLimitStopsAtTheDeadline) {
    for (const int includeTime : {1, 0}) {
        kes::EngineGate gate;
        EngineOptions options = engine->Options();
        options.levelMode = 5;
        options.timeLimit = 0;
        options.includeTime = includeTime;
        engine->SetOptions(options);
        engine->SetClocks(ClockReading{{40, 30}, 70});
        SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
        StartPondering(&gate);
        ASSERT_TRUE(PonderSearchRuns());
        gate.Suspend();
        EXPECT_TRUE(SearchGoesOn(*engine, gate)) << includeTime;

        const MoveCode expected = engine->ExpectedReply();
        EXPECT_EQ(engine->OnOpponentMove(expected), 1);
        gate.Resume();
        ASSERT_TRUE(WaitFor([this] { return engine->PonderState() == 2; }));
        thread.join();
        EXPECT_EQ(TakeAnswerAfter(*engine, expected), 1) << includeTime;
        engine->SetGate(nullptr);
    }
}

TEST_F(PonderTest, AMissStopsThePonderSearchAndDropsItsAnswer) {
    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    const std::vector<MoveCode> legal = LegalMoves(*engine);
    StartPondering();
    ASSERT_TRUE(PonderSearchRuns());
    const MoveCode expected = engine->ExpectedReply();
    const MoveCode other = legal[0] != expected ? legal[0] : legal[1];
    EXPECT_EQ(engine->OnOpponentMove(other), 0);
    thread.join();
    EXPECT_EQ(engine->PonderState(), 2u);
    EXPECT_EQ(TakeAnswerAfter(*engine, other), 0);
}

TEST_F(PonderTest, StopAndWaitEndsThePonderSearch) {
    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    StartPondering();
    ASSERT_TRUE(PonderSearchRuns());
    engine->StopAndWait();
    EXPECT_FALSE(engine->IsSearching());
    thread.join();
    EXPECT_EQ(engine->PonderState(), 2u);
}

// A stop raised during the guess search ends the step without a ponder search, the guess's end and the start
// of the ponder search notwithstanding. The gate, suspended before the step starts, holds the guess at its
// first safe point, so that the stop comes while it runs.
TEST_F(PonderTest, AStopDuringTheGuessEndsTheStep) {
    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    kes::EngineGate gate;
    EngineOptions options = engine->Options();
    options.depthLimit = 9; // a guess of six iterations
    engine->SetOptions(options);
    const uint32_t searchesBefore = engine->gameSearches;
    engine->SetGate(&gate);
    engine->ResetPonder();
    gate.Suspend(); // returns at once: no step has entered
    thread = std::thread([this] { engine->Ponder(); });
    ASSERT_TRUE(WaitFor([&gate] { return gate.IsHeld(); }));
    ASSERT_EQ(engine->PonderState(), 2u) << "held in the guess";
    ASSERT_TRUE(engine->IsSearching());
    engine->StopAndWait();
    gate.Resume();
    thread.join();
    EXPECT_EQ(engine->PonderState(), 2u);
    EXPECT_EQ(engine->PonderAnswer(), NO_MOVE);
    EXPECT_EQ(engine->gameSearches, searchesBefore + 1); // the guess alone
}

TEST_F(PonderTest, HoldAndResumeThroughTheGate) {
    kes::EngineGate gate;
    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    StartPondering(&gate);
    ASSERT_TRUE(PonderSearchRuns());

    // A suspend returns with the search held at a safe point; nothing moves until the resume.
    gate.Suspend();
    EXPECT_TRUE(gate.IsHeld());
    const uint64_t nodes = engine->Nodes();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(engine->Nodes(), nodes);

    // The expected reply is played while the search is held: after the resume it finishes as the engine's own.
    const MoveCode expected = engine->ExpectedReply();
    EXPECT_EQ(engine->OnOpponentMove(expected), 1);
    EXPECT_EQ(gate.Resume(), 1u);
    thread.join();
    EXPECT_EQ(TakeAnswerAfter(*engine, expected), 1);
}

TEST_F(PonderTest, AStopGetsThroughAHold) {
    kes::EngineGate gate;
    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    StartPondering(&gate);
    ASSERT_TRUE(PonderSearchRuns());
    gate.Suspend();
    engine->StopAndWait(); // returns although the gate stays suspended
    thread.join();
    EXPECT_EQ(engine->PonderState(), 2u);
    EXPECT_EQ(gate.SuspendCount(), 1u);
    gate.Resume();
}

} // namespace searchtest

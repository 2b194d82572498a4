/*
 * Tests of the gate that lets another thread park an engine thread at its safe points. FakeEngine
 * runs a thread that enters the gate, calls Hold at each loop pass and counts steps, so a test can
 * suspend it, check that the count freezes, then resume it. Suspend and Resume nest as a counter,
 * and Interrupt with the stop flag set lets a held thread leave.
 */
#include "platform/EngineGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A stand-in engine thread: enters, passes safe points while counting steps, until told to finish.
struct FakeEngine {
    kes::EngineGate gate;
    std::atomic<uint32_t> stop{0};
    std::atomic<bool> finish{false};
    std::atomic<uint64_t> steps{0};
    std::thread thread;

    void Start() {
        thread = std::thread([this] {
            gate.Enter();
            while (!finish.load()) {
                // The safe point: while suspended the thread waits here, and `stop` is the flag
                // the gate watches for an interrupt.
                gate.Hold(stop);
                // Checked after Hold, so a stop raised during a hold ends the loop without
                // counting one more step.
                if (stop.load()) break;
                steps.fetch_add(1);
            }
            gate.Leave();
        });
    }
    void Join() {
        // `finish` is set before Resume so the released thread sees it; without Resume a suspended
        // thread never reaches the check and join would hang.
        finish = true;
        gate.Resume();
        thread.join();
    }
};

} // namespace

TEST(EngineGate, SuspendReturnsAtOnceWhileIdle) {
    kes::EngineGate gate;
    // Suspend returns the count before its own increment, and Resume returns the count it drops to
    // zero: 0, 1, then 2 released at once.
    EXPECT_EQ(gate.Suspend(), 0u);
    EXPECT_EQ(gate.Suspend(), 1u);
    EXPECT_EQ(gate.SuspendCount(), 2u);
    EXPECT_EQ(gate.Resume(), 2u);
    EXPECT_EQ(gate.SuspendCount(), 0u);
}

TEST(EngineGate, SuspendReturnsOnlyWhenTheEngineIsHeldAndNoStepRunsUntilResume) {
    FakeEngine engine;
    engine.Start();
    // A hundred steps ensure the thread is inside its loop before the suspend.
    while (engine.steps.load() < 100)
        std::this_thread::yield();
    engine.gate.Suspend();
    EXPECT_TRUE(engine.gate.IsHeld());
    const uint64_t frozen = engine.steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(engine.steps.load(), frozen);
    // A nested suspend returns at once; one resume releases both.
    EXPECT_EQ(engine.gate.Suspend(), 1u);
    EXPECT_EQ(engine.gate.Resume(), 2u);
    while (engine.steps.load() < frozen + 100)
        std::this_thread::yield();
    engine.Join();
}

TEST(EngineGate, AStopRequestGetsThroughAHold) {
    FakeEngine engine;
    engine.Start();
    while (engine.steps.load() == 0)
        std::this_thread::yield();
    engine.gate.Suspend();
    EXPECT_TRUE(engine.gate.IsHeld());
    engine.stop = 1;
    engine.gate.Interrupt();
    // The thread leaves while the count is still 1, so Leave does not wait for a resume.
    engine.thread.join(); // the engine unwinds and parks while still suspended
    EXPECT_TRUE(engine.gate.IsIdle());
    EXPECT_EQ(engine.gate.SuspendCount(), 1u);
    engine.gate.Resume();
}

TEST(EngineGate, EnterWaitsWhileSuspended) {
    kes::EngineGate gate;
    std::atomic<bool> entered{false};
    gate.Suspend();
    std::thread engine([&] {
        gate.Enter();
        entered = true;
        gate.Leave();
    });
    // IsHeld turns true once the thread is waiting inside Enter.
    while (!gate.IsHeld())
        std::this_thread::yield();
    EXPECT_FALSE(entered.load());
    gate.Resume();
    engine.join();
    EXPECT_TRUE(entered.load());
}

// The engine's working time stands still for exactly as long as the engine thread is held, and runs otherwise.
TEST(EngineGate, WorkingTimeStandsStillWhileTheEngineIsHeld) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    FakeEngine engine;
    engine.Start();
    while (engine.steps.load() == 0)
        std::this_thread::yield();
    const Clock::time_point wallBefore = Clock::now();
    const auto workBefore = engine.gate.WorkingTime();
    engine.gate.Suspend();
    EXPECT_TRUE(engine.gate.IsHeld());
    const auto heldAt = engine.gate.WorkingTime();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(engine.gate.WorkingTime(), heldAt);
    engine.gate.Resume();
    const uint64_t steps = engine.steps.load();
    while (engine.steps.load() < steps + 100)
        std::this_thread::yield();
    std::this_thread::sleep_for(10ms);
    const auto workAfter = engine.gate.WorkingTime();
    const auto wallAfter = Clock::now();
    EXPECT_GT(workAfter, heldAt) << "runs again after the release";
    // Wall time minus working time must cover the 100 ms hold.
    EXPECT_GE((wallAfter - wallBefore) - (workAfter - workBefore), 100ms) << "the hold is not counted";
    engine.Join();
}

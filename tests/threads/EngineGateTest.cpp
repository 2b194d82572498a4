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
                gate.Hold(stop);
                if (stop.load()) break;
                steps.fetch_add(1);
            }
            gate.Leave();
        });
    }
    void Join() {
        finish = true;
        gate.Resume();
        thread.join();
    }
};

} // namespace

TEST(EngineGate, SuspendReturnsAtOnceWhileIdle) {
    kes::EngineGate gate;
    EXPECT_EQ(gate.Suspend(), 0u);
    EXPECT_EQ(gate.Suspend(), 1u);
    EXPECT_EQ(gate.SuspendCount(), 2u);
    EXPECT_EQ(gate.Resume(), 2u);
    EXPECT_EQ(gate.SuspendCount(), 0u);
}

TEST(EngineGate, SuspendReturnsOnlyWhenTheEngineIsHeldAndNoStepRunsUntilResume) {
    FakeEngine engine;
    engine.Start();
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
    while (!gate.IsHeld())
        std::this_thread::yield();
    EXPECT_FALSE(entered.load());
    gate.Resume();
    engine.join();
    EXPECT_TRUE(entered.load());
}

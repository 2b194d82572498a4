#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kes {

// Cooperative suspend and resume of the engine thread. The engine thread holds at its safe points while the
// gate is suspended; the user-interface thread's Suspend returns only once the engine thread is held or idle,
// so it may then change what the engine thread would otherwise read. A raised stop request always gets
// through a hold, so that a search can unwind; one Resume fully releases. The gate also keeps the engine's
// working time, a clock that stands still while the engine thread is held, so that a search's time budget
// does not count a hold.
class EngineGate {
public:
    // Engine thread: about to start work (a loop step). Waits here while suspended.
    void Enter();
    // Engine thread: parked with no work in hand; Suspend returns at once while the thread is idle.
    void Leave();
    // Engine thread: a safe point inside work. Waits while suspended, unless stop is non-zero.
    void Hold(const std::atomic<uint32_t> &stop);

    // User-interface thread: raises the suspend count and waits until the engine thread is held or idle.
    // Returns the previous count.
    uint32_t Suspend();
    // User-interface thread: releases the engine thread whatever the count. Returns the previous count.
    uint32_t Resume();
    // After a stop request was raised: wakes a held engine thread so it can see the request.
    void Interrupt();

    uint32_t SuspendCount() const;
    bool IsHeld() const;
    bool IsIdle() const;

    // Either thread: the steady clock's reading less the time the engine thread has spent held. It stands still
    // from the moment the thread is held until it is released.
    std::chrono::steady_clock::duration WorkingTime() const;

private:
    using Clock = std::chrono::steady_clock;
    void Wait(std::unique_lock<std::mutex> &lock, const std::atomic<uint32_t> *stop);

    // Mirrors count > 0, so that a safe point with nothing to do costs one atomic load.
    std::atomic<bool> requested{false};
    mutable std::mutex mutex;
    std::condition_variable engineWake;   // the engine thread waits here while held
    std::condition_variable stateChanged; // the user-interface thread waits here for held or idle
    uint32_t count = 0;
    bool held = false;
    bool idle = true;
    // The time of the holds that have ended, and the start of the one in progress.
    Clock::duration heldTotal{};
    Clock::time_point heldSince;
};

} // namespace kes

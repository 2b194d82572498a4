/*
 * Implements the gate's handshake under one mutex. The engine thread's Enter and Hold block in
 * Wait on engineWake, while Suspend raises the count and waits on stateChanged until Wait or Leave
 * reports the engine held or idle. Resume zeroes the count and wakes the engine; Interrupt only
 * wakes it to recheck its stop flag. Wait also adds each hold's length to heldTotal, which
 * WorkingTime subtracts.
 */
#include "platform/EngineGate.h"

namespace kes {

void EngineGate::Wait(std::unique_lock<std::mutex> &lock, const std::atomic<uint32_t> *stop) {
    // Enter passes no stop flag, so only a Resume releases it; Hold is also released by a non-zero
    // stop.
    auto released = [&] { return count == 0 || (stop && stop->load() != 0); };
    if (released()) return;
    held = true;
    heldSince = Clock::now();
    // Suspend may be waiting for held, so it is woken before this thread blocks.
    stateChanged.notify_all();
    engineWake.wait(lock, released);
    heldTotal += Clock::now() - heldSince;
    held = false;
}

void EngineGate::Enter() {
    std::unique_lock lock(mutex);
    Wait(lock, nullptr);
    idle = false;
}

void EngineGate::Leave() {
    std::lock_guard lock(mutex);
    idle = true;
    stateChanged.notify_all();
}

void EngineGate::Hold(const std::atomic<uint32_t> &stop) {
    if (!requested.load(std::memory_order_acquire)) return;
    std::unique_lock lock(mutex);
    Wait(lock, &stop);
}

uint32_t EngineGate::Suspend() {
    std::unique_lock lock(mutex);
    const uint32_t previous = count++;
    requested = true;
    // Returns at once while the engine is idle; otherwise waits until Wait sets held.
    stateChanged.wait(lock, [&] { return held || idle; });
    return previous;
}

uint32_t EngineGate::Resume() {
    std::lock_guard lock(mutex);
    const uint32_t previous = count;
    count = 0;
    requested = false;
    engineWake.notify_all();
    return previous;
}

void EngineGate::Interrupt() {
    std::lock_guard lock(mutex);
    engineWake.notify_all();
}

uint32_t EngineGate::SuspendCount() const {
    std::lock_guard lock(mutex);
    return count;
}

bool EngineGate::IsHeld() const {
    std::lock_guard lock(mutex);
    return held;
}

bool EngineGate::IsIdle() const {
    std::lock_guard lock(mutex);
    return idle;
}

std::chrono::steady_clock::duration EngineGate::WorkingTime() const {
    std::lock_guard lock(mutex);
    // While held, the reading is frozen at the hold's start, so the result stands still until the
    // hold ends and heldTotal grows.
    const Clock::time_point now = held ? heldSince : Clock::now();
    return now.time_since_epoch() - heldTotal;
}

} // namespace kes

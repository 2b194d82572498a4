#pragma once

// Holds a worker at its steps until the test opens the gate, so that the test sees the worker running however fast
// it is and however long the window's thread is kept by other events. Install Hook() as the worker's step hook.
// The destructor opens the gate.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kes::test {

class WorkerGate {
public:
    WorkerGate() = default;
    WorkerGate(const WorkerGate &) = delete;
    WorkerGate &operator=(const WorkerGate &) = delete;
    ~WorkerGate() { Open(); }

    // The worker's step hook, whatever a step hook is handed: counts the arrival and waits while the gate is
    // shut. It shares the gate's state, so a worker that outlives the gate (a failed test) finds it open.
    auto Hook() {
        return [state = state](const auto &...) {
            std::unique_lock lock(state->mutex);
            ++state->arrivals;
            state->arrived.notify_all();
            state->opened.wait(lock, [&] { return state->open; });
        };
    }
    void Open() {
        {
            std::lock_guard lock(state->mutex);
            state->open = true;
        }
        state->opened.notify_all();
    }
    // How often a worker has come to the gate.
    int Arrivals() {
        std::lock_guard lock(state->mutex);
        return state->arrivals;
    }
    // Blocks until a worker has come to the gate: for a thread that does not pump the window's events.
    void WaitForArrival() {
        std::unique_lock lock(state->mutex);
        state->arrived.wait(lock, [&] { return state->arrivals > 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        std::condition_variable arrived;
        int arrivals = 0;
        bool open = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// A step hook that counts the worker's steps and holds it at its first one until its run is cancelled: for a window
// that must cancel its worker before it waits for it (closing while the worker runs).
class CancelHold {
public:
    auto Hook() {
        return [steps = steps](const auto &context) {
            ++*steps;
            context.WaitUntilCancelled();
        };
    }
    int Steps() const { return *steps; }

private:
    std::shared_ptr<std::atomic<int>> steps = std::make_shared<std::atomic<int>>(0);
};

} // namespace kes::test

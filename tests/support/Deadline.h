#pragma once

// A watchdog for tests that run other threads: when the deadline passes before the object is destroyed, it
// prints what did not end and ends the test program with a failure, so a hang fails the run at once with a
// message instead of waiting for the test runner's time-out.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace kes::test {

class Deadline {
public:
    Deadline(std::chrono::milliseconds limit, std::string what)
        : watcher([this, limit, what = std::move(what)] {
              std::unique_lock lock(mutex);
              if (!ended.wait_for(lock, limit, [this] { return done; })) {
                  std::fprintf(stderr, "\nFAILED: %s did not end within %lld ms\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
        watcher.join();
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher; // last: starts once the members above exist
};

// Waits up to ten seconds for a condition that another thread makes true; false when it did not come.
template <typename Condition> bool WaitFor(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace kes::test

/*
 * A worker offers a new status text on each step for 200 ms through a throttle with a 20 ms
 * interval, while the test thread runs the posted calls as a user-interface thread would. The
 * dispatch lambda queues each call under the mutex and wakes the loop, which runs calls outside
 * the lock.
 */
#include "platform/StatusThrottle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A worker that offers a text for every step while the test thread plays the user-interface thread: the
// posts keep to the interval, and the last text shows after the flush.
TEST(StatusThrottleThreads, PostsKeepToTheIntervalAndTheLastTextShows) {
    using namespace std::chrono_literals;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> calls;
    std::string shown;
    auto throttle = kes::StatusThrottle::Make(
        [&](std::function<void()> call) {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
            posted.notify_all();
        },
        [&](const std::string &text) { shown = text; }, 20ms);
    std::atomic<bool> finished{false};
    const auto start = std::chrono::steady_clock::now();
    int steps = 0;
    std::thread worker([&] {
        while (std::chrono::steady_clock::now() - start < 200ms)
            throttle->Offer("step " + std::to_string(++steps));
        throttle->Flush();
        finished = true;
    });
    while (true) {
        std::function<void()> call;
        {
            std::unique_lock lock(mutex);
            // The 5 ms timeout lets the loop notice finished; finished is set only after Flush
            // returns, so the loop breaks only once the queue is empty after the flush.
            posted.wait_for(lock, 5ms, [&] { return !calls.empty(); });
            if (calls.empty()) {
                if (finished) break;
                continue;
            }
            call = std::move(calls.front());
            calls.pop_front();
        }
        call();
    }
    worker.join();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(shown, "step " + std::to_string(steps));
    // Far more offers than posts, so the throttle really drops texts.
    EXPECT_GT(steps, 100);
    // Integer division: an elapsed 215 ms gives 10 intervals, plus 2 for the first post and the
    // flush.
    EXPECT_LE(throttle->PostCount(), elapsed / 20ms + 2) << steps << " steps";
}

/*
 * Checks that StatusThrottle keeps at most one call waiting on the user-interface queue, that the
 * waiting call shows the latest offered text when it runs, and that Flush sends the last text
 * whatever the interval, but only once. CallQueue keeps the posted calls so that each test decides
 * when the user-interface thread runs them.
 */
#include "platform/StatusThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// The user-interface thread's queue, run by the test when it chooses.
struct CallQueue {
    std::vector<std::function<void()>> calls;
    kes::StatusThrottle::Post Post() {
        return [this](std::function<void()> call) { calls.push_back(std::move(call)); };
    }
    void Run() {
        std::vector<std::function<void()>> taken;
        // The calls are taken out before any runs, so a call posted while they run waits for the
        // next Run.
        taken.swap(calls);
        for (auto &call : taken)
            call();
    }
};

} // namespace

TEST(StatusThrottle, TheLatestTextWinsAndFlushShowsTheLast) {
    CallQueue queue;
    std::vector<std::string> shown;
    auto throttle = kes::StatusThrottle::Make(
        queue.Post(), [&](const std::string &text) { shown.push_back(text); }, std::chrono::hours(1));
    for (int i = 1; i <= 1000; ++i)
        throttle->Offer(std::to_string(i));
    EXPECT_EQ(queue.calls.size(), 1u) << "one post for a burst";
    queue.Run();
    EXPECT_EQ(shown, std::vector<std::string>{"1000"}) << "the post shows the latest text when it runs";

    throttle->Offer("a");
    throttle->Offer("b");
    EXPECT_TRUE(queue.calls.empty()) << "too soon after the last post";
    throttle->Flush();
    throttle->Flush();
    EXPECT_EQ(queue.calls.size(), 1u) << "the final text goes out whatever the time, once";
    queue.Run();
    EXPECT_EQ(shown, (std::vector<std::string>{"1000", "b"}));
    throttle->Flush();
    EXPECT_TRUE(queue.calls.empty()) << "nothing left to show";
    // One post came from the burst and one from the first Flush; the second Flush and the last one
    // found nothing to send.
    EXPECT_EQ(throttle->PostCount(), 2);
}

TEST(StatusThrottle, OnePostWaitsAtATime) {
    CallQueue queue;
    std::vector<std::string> shown;
    auto throttle = kes::StatusThrottle::Make(
        queue.Post(), [&](const std::string &text) { shown.push_back(text); }, std::chrono::milliseconds(0));
    throttle->Offer("a");
    throttle->Offer("b");
    EXPECT_EQ(queue.calls.size(), 1u) << "a busy user-interface thread gets no second post";
    throttle->Flush();
    EXPECT_EQ(queue.calls.size(), 1u) << "the waiting post will show the last text";
    queue.Run();
    throttle->Offer("c");
    queue.Run();
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "c"}));
}

/*
 * Tests JobThread against a fake event queue on which the test thread plays the user-interface
 * thread: the job posts calls through the function Dispatch hands it, and the test runs them with
 * RunUntilDone or RunAll. Each test starts a run and checks one thing: the order of posts and the
 * done call, a second Start, Cancel, Stop, destroying the job mid-run, a worker that throws, or a
 * worker waiting for its cancel. Stop and the destructor are expected to wait for the worker, and
 * any post made after them, even one already queued, must do nothing.
 */
#include "platform/JobThread.h"

#include "tests/support/Deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// The user-interface thread's queue of posted calls; the test thread plays the user-interface thread.
struct FakeEventQueue {
    // Guards calls, which the worker thread fills through Dispatch while the test thread empties
    // it; posted is notified on each push.
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<kes::JobCall> calls;

    kes::JobDispatch Dispatch() {
        return [this](kes::JobCall call) {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
            posted.notify_all();
        };
    }
    // Runs posted calls until the job's done call has run.
    void RunUntilDone(const kes::JobThread &job) {
        // IsRunning is checked before each wait, so the loop ends as soon as the job reports it no
        // longer runs; a call still queued then stays in calls.
        while (job.IsRunning()) {
            kes::JobCall call;
            {
                std::unique_lock lock(mutex);
                // The 10-second wait fails the test instead of hanging when nothing is posted;
                // ASSERT_TRUE only returns from this function, so the caller goes on after a
                // failure.
                ASSERT_TRUE(posted.wait_for(lock, std::chrono::seconds(10), [this] { return !calls.empty(); }));
                call = std::move(calls.front());
                calls.pop_front();
            }
            // The call runs outside the lock, so a worker posting meanwhile is not held up and a
            // call that posts again cannot deadlock on mutex.
            call();
        }
    }
    size_t RunAll() {
        std::deque<kes::JobCall> taken;
        {
            std::lock_guard lock(mutex);
            // The swap takes everything queued so far in one step; calls posted while these run
            // wait for the next RunAll.
            taken.swap(calls);
        }
        for (auto &call : taken)
            call();
        return taken.size();
    }
};

} // namespace

TEST(JobThread, PostsArriveInOrderAndTheDoneCallComesLast) {
    FakeEventQueue queue;
    kes::JobThread job(queue.Dispatch());
    std::vector<int> seen;
    bool done = false;
    ASSERT_TRUE(job.Start(
        [input = std::vector<int>{1, 2, 3}, &seen](const kes::JobContext &ctx) {
            for (int n : input)
                ctx.Post([n, &seen] { seen.push_back(n); });
        },
        [&] { done = true; }));
    EXPECT_TRUE(job.IsRunning());
    EXPECT_FALSE(job.Start([](const kes::JobContext &) {})) << "a second run while one goes";
    queue.RunUntilDone(job);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(job.IsRunning());
    // The job runs again once done.
    EXPECT_TRUE(job.Start([](const kes::JobContext &) {}));
    queue.RunUntilDone(job);
}

TEST(JobThread, CancelStopsTheWorkerAtItsNextCheckAndTheDoneCallStillComes) {
    FakeEventQueue queue;
    kes::JobThread job(queue.Dispatch());
    std::atomic<int> steps{0};
    std::atomic<bool> started{false};
    bool done = false;
    job.Start(
        [&](const kes::JobContext &ctx) {
            started = true;
            while (!ctx.IsCancelled())
                ++steps;
        },
        [&] { done = true; });
    // Cancel is held back until the worker is inside its loop, so it cancels a run that is under
    // way rather than one not yet begun.
    while (!started)
        std::this_thread::yield();
    job.Cancel();
    queue.RunUntilDone(job);
    EXPECT_TRUE(done);
    // The cancelled flag stays set after the run has ended and the done call has run.
    EXPECT_TRUE(job.IsCancelled());
}

TEST(JobThread, StopWaitsForTheWorkerAndDropsEveryLaterPost) {
    FakeEventQueue queue;
    std::atomic<bool> workerLeft{false};
    int delivered = 0;
    bool done = false;
    {
        kes::JobThread job(queue.Dispatch());
        std::atomic<bool> posted{false};
        job.Start(
            [&](const kes::JobContext &ctx) {
                ctx.Post([&] { ++delivered; });
                posted = true;
                while (!ctx.IsCancelled())
                    std::this_thread::yield();
                ctx.Post([&] { ++delivered; }); // after the window went: never delivered
                workerLeft = true;
            },
            [&] { done = true; });
        while (!posted)
            std::this_thread::yield();
        // By now the first post is queued but not run; Stop must wait for the worker, which only
        // leaves after it sees the cancel.
        job.Stop();
        EXPECT_TRUE(workerLeft) << "Stop returned before the worker left";
        EXPECT_FALSE(job.IsRunning());
    }
    // The posts queued before the window went run later and must do nothing.
    queue.RunAll();
    // Both posts were made after Stop took the window, or run only after it: neither counts, and
    // the done call never runs.
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(done);
}

TEST(JobThread, DestroyingTheJobMidRunStopsIt) {
    FakeEventQueue queue;
    std::atomic<bool> workerLeft{false};
    {
        kes::JobThread job(queue.Dispatch());
        // Start with the worker alone, without a done call.
        job.Start([&](const kes::JobContext &ctx) {
            while (!ctx.IsCancelled())
                std::this_thread::yield();
            workerLeft = true;
        });
    }
    EXPECT_TRUE(workerLeft);
    // Whatever the job queued runs after the job is gone and must do nothing harmful.
    queue.RunAll();
}

TEST(JobThread, AWorkerThatThrowsStillEndsItsRun) {
    FakeEventQueue queue;
    kes::JobThread job(queue.Dispatch());
    bool done = false;
    // The worker's exception does not end the test; the run still ends and posts its done call.
    job.Start([](const kes::JobContext &) { throw std::runtime_error("disk gone"); }, [&] { done = true; });
    queue.RunUntilDone(job);
    EXPECT_TRUE(done);
}

// A worker held until its run is cancelled is let go by Cancel and by Stop alike (a test holds a worker there
// to stop it mid-run); a missed wake-up hangs, and the watchdog fails the test.
TEST(JobThread, AWorkerWaitingForItsCancelIsLetGoByCancelAndByStop) {
    for (const bool stop : {false, true}) {
        kes::test::Deadline deadline(std::chrono::seconds(20), stop ? "Stop of a waiting worker" : "Cancel");
        FakeEventQueue queue;
        kes::JobThread job(queue.Dispatch());
        std::atomic<bool> waiting{false};
        std::atomic<bool> workerLeft{false};
        job.Start([&](const kes::JobContext &ctx) {
            waiting = true;
            ctx.WaitUntilCancelled();
            workerLeft = true;
        });
        while (!waiting)
            std::this_thread::yield();
        if (stop) {
            // Stop returns only after the waiting worker was woken and left, without any queued
            // call being run.
            job.Stop();
            EXPECT_TRUE(workerLeft);
        } else {
            job.Cancel();
            queue.RunUntilDone(job);
            EXPECT_TRUE(workerLeft);
        }
    }
}

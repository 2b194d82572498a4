#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

// Has the pages of blocks of equal length (the transposition tables) provided before they are used, the blocks'
// fronts first and in step, and tells how many bytes from each block's start are provided. A user of the blocks
// keeps to that front, so it never waits for the system to provide a page: the first AT_ONCE_BYTES of the blocks
// in all are provided at once, the rest on a thread of its own while the user goes on. The thread touches the
// pages (TouchPages), so nothing else in the process waits for it, however long it waits for the processor.
class CPageProvider {
public:
    // Called after each step of the providing thread with the bytes provided from each block's start, before the
    // thread touches anything further. For tests.
    using StepHook = std::function<void(std::size_t readyBytes, const std::stop_token &stop)>;

    // The bytes of the blocks' fronts, in all, provided at once in Start (small blocks wholly).
    static constexpr std::size_t AT_ONCE_BYTES = std::size_t(16) << 20;
    // The bytes of each block provided in one step.
    static constexpr std::size_t STEP_BYTES = std::size_t(2) << 20;

    CPageProvider() = default;
    ~CPageProvider() { Stop(); }
    CPageProvider(const CPageProvider &) = delete;
    CPageProvider &operator=(const CPageProvider &) = delete;

    // Stops the provision of earlier blocks, then provides the `bytes` from each of `blocks` on.
    void Start(std::vector<void *> blocks, std::size_t bytes, StepHook hook = {});
    // While held, the threads of every provider wait before their first step (only the fronts provided at once
    // count as provided): Kes holds them until its window has painted, which they would slow down.
    static void HoldThreads();
    static void ReleaseThreads();
    // Ends the provision and waits until the providing thread touches nothing more; nothing counts as provided
    // then. Called before the blocks are freed.
    void Stop();
    // Waits until every page is provided (and the threads are released).
    void Wait();
    // Bytes from the start of each block that may be used without waiting for the system.
    std::size_t ReadyBytes() const { return readyBytes.load(std::memory_order_acquire); }
    // Whether the providing thread still runs.
    bool Providing() const { return thread.joinable(); }

private:
    std::atomic<std::size_t> readyBytes{0};
    std::jthread thread;
};

#include "engine/PageProvider.h"

#include "engine/ZeroedTable.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

std::mutex holdMutex;
std::condition_variable_any holdReleased;
bool threadsHeld = false;

// A little below the usual priority: the search and the windows come first, yet on a busy machine the thread is
// done within seconds (at the lowest priority it took half a minute there, at the usual one it delayed the
// engine's replies by a few milliseconds more).
void LowerThreadPriority() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

// Provides the bytes from `offset` to `bytes` of each block, a step at a time.
void Provide(const std::vector<void *> &blocks, std::size_t offset, std::size_t bytes, std::atomic<std::size_t> &ready,
             const CPageProvider::StepHook &hook, const std::stop_token &stop) {
    while (offset < bytes && !stop.stop_requested()) {
        const std::size_t step = std::min(CPageProvider::STEP_BYTES, bytes - offset);
        for (void *block : blocks)
            TouchPages(static_cast<char *>(block) + offset, step);
        offset += step;
        ready.store(offset, std::memory_order_release);
        if (hook) hook(offset, stop);
    }
}

} // namespace

void CPageProvider::Start(std::vector<void *> blocks, std::size_t bytes, StepHook hook) {
    Stop();
    std::erase(blocks, nullptr);
    if (blocks.empty()) return;
    // The front of each block at once, so that its user has a part to work with from the start.
    const std::size_t atOnce = std::min(bytes, AT_ONCE_BYTES / blocks.size());
    Provide(blocks, 0, atOnce, readyBytes, {}, std::stop_token());
    if (atOnce == bytes) return;
    try {
        thread = std::jthread(
            [this, blocks = std::move(blocks), atOnce, bytes, hook = std::move(hook)](std::stop_token stop) {
                LowerThreadPriority();
                {
                    std::unique_lock lock(holdMutex);
                    holdReleased.wait(lock, stop, [] { return !threadsHeld; });
                }
                Provide(blocks, atOnce, bytes, readyBytes, hook, stop);
            });
    } catch (const std::system_error &) {
        // No thread to be had: the pages are provided as they are first used.
        readyBytes.store(bytes, std::memory_order_release);
    }
}

void CPageProvider::HoldThreads() {
    std::lock_guard lock(holdMutex);
    threadsHeld = true;
}

void CPageProvider::ReleaseThreads() {
    std::lock_guard lock(holdMutex);
    threadsHeld = false;
    holdReleased.notify_all();
}

void CPageProvider::Stop() {
    thread.request_stop();
    Wait();
    readyBytes.store(0, std::memory_order_release);
}

void CPageProvider::Wait() {
    if (thread.joinable()) thread.join();
}

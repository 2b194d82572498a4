#include "engine/PageProvider.h"

#include "platform/SystemMemory.h"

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

constexpr std::size_t TOUCH_STRIDE = 4096;

// Where the system cannot be asked to provide pages, each is touched instead by a read-modify-write that
// leaves its contents as they are.
void ProvidePages(void *memory, std::size_t bytes) {
    if (bytes == 0 || kes::PrefaultPages(memory, bytes)) return;
    auto *first = static_cast<unsigned char *>(memory);
    for (std::size_t offset = 0; offset < bytes; offset += TOUCH_STRIDE)
        std::atomic_ref<unsigned char>(first[offset]).fetch_or(0, std::memory_order_relaxed);
}

// The pages are wanted soon, not before the search and the windows: the thread yields the processor to them.
void LowerThreadPriority() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

void Provide(const std::vector<void *> &blocks, std::size_t bytes, std::atomic<std::size_t> &ready,
             const CPageProvider::StepHook &hook, const std::stop_token &stop) {
    for (std::size_t offset = 0; offset < bytes && !stop.stop_requested();) {
        const std::size_t step = std::min(CPageProvider::STEP_BYTES, bytes - offset);
        for (void *block : blocks)
            ProvidePages(static_cast<char *>(block) + offset, step);
        offset += step;
        ready.store(offset, std::memory_order_release);
        if (hook) hook(offset, stop);
    }
}

} // namespace

void CPageProvider::Start(std::vector<void *> blocks, std::size_t bytes, StepHook hook) {
    Stop();
    std::erase(blocks, nullptr);
    if (blocks.empty()) bytes = 0;
    if (bytes * blocks.size() <= AT_ONCE_BYTES) {
        Provide(blocks, bytes, readyBytes, hook, std::stop_token());
        readyBytes.store(bytes, std::memory_order_release);
        return;
    }
    try {
        thread = std::jthread([this, blocks = std::move(blocks), bytes, hook = std::move(hook)](std::stop_token stop) {
            LowerThreadPriority();
            {
                std::unique_lock lock(holdMutex);
                holdReleased.wait(lock, stop, [] { return !threadsHeld; });
            }
            Provide(blocks, bytes, readyBytes, hook, stop);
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

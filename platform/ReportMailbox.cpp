/*
 * Writers on any thread overwrite one pending Delivery under the mutex. Posted asks for a wake-up
 * only while none is outstanding. Take moves the pending items out and clears that flag, so the
 * next write posts again. TimeToNextTake spaces takes TAKE_INTERVAL apart, counted from the last
 * Take.
 */
#include "platform/ReportMailbox.h"

namespace kes {

// An empty-string line or caption, or mode 0, still counts as set.
bool ReportMailbox::Delivery::Empty() const {
    for (const auto &line : lines)
        if (line) return false;
    return !mode && !markers && !caption;
}

ReportMailbox::ReportMailbox(std::function<void()> postFunction) : post(std::move(postFunction)) {}

// Unlocks before `post` so the callback runs outside the mutex; when a wake-up is already pending,
// the caller's unique_lock releases the mutex instead.
void ReportMailbox::Posted(std::unique_lock<std::mutex> &lock) {
    if (wakeUpPending) return;
    wakeUpPending = true;
    ++posts;
    lock.unlock();
    if (post) post();
}

void ReportMailbox::SetLine(int line, const std::string &text) {
    if (line < 0 || line >= LINE_COUNT) return;
    std::unique_lock<std::mutex> lock(mutex);
    pending.lines[line] = text;
    Posted(lock);
}

void ReportMailbox::SetMode(int mode) {
    std::unique_lock<std::mutex> lock(mutex);
    pending.mode = mode;
    Posted(lock);
}

void ReportMailbox::SetMarkers(const std::array<uint32_t, 3> &markers) {
    std::unique_lock<std::mutex> lock(mutex);
    pending.markers = markers;
    Posted(lock);
}

void ReportMailbox::SetCaption(const std::string &text) {
    std::unique_lock<std::mutex> lock(mutex);
    pending.caption = text;
    Posted(lock);
}

ReportMailbox::Delivery ReportMailbox::Take(Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex);
    Delivery delivery = std::move(pending);
    pending = Delivery();
    wakeUpPending = false;
    lastTake = now;
    return delivery;
}

ReportMailbox::Clock::duration ReportMailbox::TimeToNextTake(Clock::time_point now) const {
    std::lock_guard<std::mutex> lock(mutex);
    // Example: last Take at 0 ms and now at 100 ms gives a 50 ms wait; no Take yet, or 150 ms or
    // more passed, gives zero.
    if (!lastTake || now - *lastTake >= TAKE_INTERVAL) return Clock::duration::zero();
    return TAKE_INTERVAL - (now - *lastTake);
}

void ReportMailbox::Discard() {
    std::lock_guard<std::mutex> lock(mutex);
    pending.lines = {};
    pending.mode.reset();
    pending.markers.reset();
}

long ReportMailbox::PostCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return posts;
}

} // namespace kes

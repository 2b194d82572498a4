/*
 * Throttles status texts. Offer stores the latest text under the mutex and sends a post only when
 * none is waiting and the interval has passed. ShowLatest, run by that post on the user-interface
 * thread, clears waiting and shows whatever text is newest by then.
 */
#include "platform/StatusThrottle.h"

#include <utility>

namespace kes {

std::shared_ptr<StatusThrottle> StatusThrottle::Make(Post post, Show show, Clock::duration interval) {
    return std::shared_ptr<StatusThrottle>(new StatusThrottle(std::move(post), std::move(show), interval));
}

StatusThrottle::StatusThrottle(Post post, Show show, Clock::duration interval)
    : post(std::move(post)), show(std::move(show)), interval(interval) {}

void StatusThrottle::Offer(const std::string &text) {
    std::unique_lock lock(mutex);
    latest = text;
    unshown = true;
    if (waiting) return;
    const Clock::time_point now = Clock::now();
    if (everPosted && now - lastPost < interval) return;
    lastPost = now;
    SendPost(lock);
}

void StatusThrottle::Flush() {
    std::unique_lock lock(mutex);
    if (unshown && !waiting) SendPost(lock);
}

long StatusThrottle::PostCount() const {
    std::lock_guard lock(mutex);
    return posts;
}

void StatusThrottle::SendPost(std::unique_lock<std::mutex> &lock) {
    waiting = true;
    everPosted = true;
    ++posts;
    // The mutex is released before `post` runs, and the captured shared pointer keeps the throttle
    // alive until the queued call has run.
    lock.unlock();
    post([self = shared_from_this()] { self->ShowLatest(); });
}

void StatusThrottle::ShowLatest() {
    std::string text;
    {
        std::lock_guard lock(mutex);
        waiting = false;
        if (!unshown) return;
        unshown = false;
        text = std::move(latest);
    }
    show(text);
}

} // namespace kes

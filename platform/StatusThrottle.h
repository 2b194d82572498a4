#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kes {

// A worker's status texts on their way to the user-interface thread, at most one post per interval: a text
// offered while a post is waiting or too soon after the last one only replaces the text that post will show
// (the latest wins), and Flush sends the last text out whatever the time. So a worker that reports every
// game keeps the window's thread free for the user.
//
//   auto throttle = StatusThrottle::Make([&ctx](JobCall call) { ctx.Post(std::move(call)); },
//                                        [this](const std::string &text) { status->SetLabel(text); });
//   for (...) throttle->Offer(text);      // worker
//   throttle->Flush();                    // worker, at its end: the final text always shows
class StatusThrottle : public std::enable_shared_from_this<StatusThrottle> {
public:
    using Clock = std::chrono::steady_clock;
    // `post` queues a call for the user-interface thread; `show` runs there.
    using Post = std::function<void(std::function<void()>)>;
    using Show = std::function<void(const std::string &text)>;
    static constexpr std::chrono::milliseconds DEFAULT_INTERVAL{100};

    static std::shared_ptr<StatusThrottle> Make(Post post, Show show, Clock::duration interval = DEFAULT_INTERVAL);

    // Any thread.
    void Offer(const std::string &text);
    void Flush();
    // How many posts were sent.
    long PostCount() const;

private:
    StatusThrottle(Post post, Show show, Clock::duration interval);
    // Sends a post; the mutex is held.
    void SendPost(std::unique_lock<std::mutex> &lock);
    // On the user-interface thread: shows the latest text not yet shown.
    void ShowLatest();

    Post post;
    Show show;
    Clock::duration interval;
    mutable std::mutex mutex;
    std::string latest;
    bool unshown = false;
    bool waiting = false;
    bool everPosted = false;
    Clock::time_point lastPost{};
    long posts = 0;
};

} // namespace kes

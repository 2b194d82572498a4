#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kes {

// The engine thread's report to the board window: the thinking pane's six line texts and computing mode, the
// board's three move markers and the caption text, written on any thread and read on the user-interface thread.
// A write keeps only the latest value of each item and asks for one wake-up (`post`) while no earlier one is
// still unread, so a burst of writes costs one event; and the reader takes them at most once an interval
// (TimeToNextTake), which leaves its thread time for input, paint and timers however fast the engine writes.
class ReportMailbox {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int LINE_COUNT = 6;
    // A few deliveries a second: as often as a user can read the lines.
    static constexpr std::chrono::milliseconds TAKE_INTERVAL{150};

    struct Delivery {
        std::array<std::optional<std::string>, LINE_COUNT> lines;
        std::optional<int> mode;
        std::optional<std::array<uint32_t, 3>> markers;
        std::optional<std::string> caption;
        bool Empty() const;
    };

    // `post` runs on the writer's thread, outside the lock; it must only queue work for the reader.
    explicit ReportMailbox(std::function<void()> post);

    void SetLine(int line, const std::string &text);
    void SetMode(int mode);
    void SetMarkers(const std::array<uint32_t, 3> &markers);
    void SetCaption(const std::string &text);
    // The items written since the last Take; the next write asks for a new wake-up.
    Delivery Take(Clock::time_point now = Clock::now());
    // How long the reader waits from `now` before the next Take, to keep the takes an interval apart: zero when
    // it may take at once.
    Clock::duration TimeToNextTake(Clock::time_point now = Clock::now()) const;
    // Drops the unread lines, mode and markers (the pane was cleared); the caption stays.
    void Discard();
    // How many wake-ups were asked for.
    long PostCount() const;

private:
    void Posted(std::unique_lock<std::mutex> &lock);

    mutable std::mutex mutex;
    std::function<void()> post;
    Delivery pending;
    bool wakeUpPending = false;
    std::optional<Clock::time_point> lastTake;
    long posts = 0;
};

} // namespace kes

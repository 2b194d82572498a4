#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kes {

// The engine thread's report to the thinking pane: six line texts and the computing mode, written on any
// thread and read on the user-interface thread. A write keeps only the latest value of each item and asks for
// one wake-up (`post`) while no earlier one is still unread, so a burst of writes costs one event.
class ReportMailbox {
public:
    static constexpr int LINE_COUNT = 6;

    struct Delivery {
        std::array<std::optional<std::string>, LINE_COUNT> lines;
        std::optional<int> mode;
        bool Empty() const;
    };

    // `post` runs on the writer's thread, outside the lock; it must only queue work for the reader.
    explicit ReportMailbox(std::function<void()> post);

    void SetLine(int line, const std::string &text);
    void SetMode(int mode);
    // The items written since the last Take; the next write asks for a new wake-up.
    Delivery Take();
    // Drops what is unread (the pane was cleared).
    void Discard();
    // How many wake-ups were asked for.
    long PostCount() const;

private:
    void Posted(std::unique_lock<std::mutex> &lock);

    mutable std::mutex mutex;
    std::function<void()> post;
    Delivery pending;
    bool wakeUpPending = false;
    long posts = 0;
};

} // namespace kes

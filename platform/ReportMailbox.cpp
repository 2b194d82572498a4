#include "platform/ReportMailbox.h"

namespace kes {

bool ReportMailbox::Delivery::Empty() const {
    for (const auto &line : lines)
        if (line) return false;
    return !mode;
}

ReportMailbox::ReportMailbox(std::function<void()> postFunction) : post(std::move(postFunction)) {}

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

ReportMailbox::Delivery ReportMailbox::Take() {
    std::lock_guard<std::mutex> lock(mutex);
    Delivery delivery = std::move(pending);
    pending = Delivery();
    wakeUpPending = false;
    return delivery;
}

void ReportMailbox::Discard() {
    Take();
}

long ReportMailbox::PostCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return posts;
}

} // namespace kes

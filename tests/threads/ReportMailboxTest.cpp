// The thinking pane's mailbox: engine threads write many report lines, the reader gets the last value of each
// with one wake-up per burst.
#include "platform/ReportMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(ReportMailbox, ABurstOfWritesAsksForOneWakeUpAndKeepsTheLastValues) {
    int wakeUps = 0;
    kes::ReportMailbox mailbox([&wakeUps] { ++wakeUps; });
    for (int i = 0; i < 100; ++i)
        mailbox.SetLine(i % 6, "line " + std::to_string(i));
    mailbox.SetMode(2);
    mailbox.SetLine(9, "ignored");
    mailbox.SetLine(-1, "ignored");
    EXPECT_EQ(wakeUps, 1);
    const kes::ReportMailbox::Delivery first = mailbox.Take();
    for (int line = 0; line < 6; ++line) {
        ASSERT_TRUE(first.lines[line]);
        EXPECT_EQ(*first.lines[line], "line " + std::to_string(96 + line - (line >= 4 ? 6 : 0)));
    }
    EXPECT_EQ(first.mode, 2);
    // Nothing new: nothing delivered. A new write asks again.
    EXPECT_TRUE(mailbox.Take().Empty());
    mailbox.SetLine(3, "again");
    EXPECT_EQ(wakeUps, 2);
    mailbox.Discard();
    EXPECT_TRUE(mailbox.Take().Empty());
}

// Takes are kept an interval apart, however soon a wake-up follows the last take; clearing the pane drops the
// unread lines, mode and markers but not the caption, which is the board's.
TEST(ReportMailbox, TakesAreAnIntervalApartAndDiscardKeepsTheCaption) {
    using namespace std::chrono_literals;
    kes::ReportMailbox mailbox([] {});
    const kes::ReportMailbox::Clock::time_point start{};
    constexpr auto INTERVAL = kes::ReportMailbox::TAKE_INTERVAL;
    EXPECT_EQ(mailbox.TimeToNextTake(start), 0ms) << "the first take waits for nothing";
    mailbox.Take(start);
    const struct {
        std::chrono::milliseconds after;
        std::chrono::milliseconds wait;
    } cases[] = {{0ms, INTERVAL}, {1ms, INTERVAL - 1ms}, {INTERVAL - 1ms, 1ms}, {INTERVAL, 0ms}, {10 * INTERVAL, 0ms}};
    for (const auto &c : cases)
        EXPECT_EQ(mailbox.TimeToNextTake(start + c.after), c.wait) << c.after.count() << " ms after";

    mailbox.SetLine(1, "line");
    mailbox.SetMode(3);
    mailbox.SetMarkers({1, 2, 3});
    mailbox.SetCaption("caption");
    mailbox.Discard();
    const kes::ReportMailbox::Delivery kept = mailbox.Take(start + INTERVAL);
    EXPECT_FALSE(kept.lines[1]);
    EXPECT_FALSE(kept.mode);
    EXPECT_FALSE(kept.markers);
    ASSERT_TRUE(kept.caption);
    EXPECT_EQ(*kept.caption, "caption");
}

// Writers on several threads, a reader taking on its own thread as an event loop would: the reader ends with
// each line's last text, and never more wake-ups than writes.
TEST(ReportMailbox, WritersOnOtherThreadsDeliverTheLastValues) {
    std::atomic<int> queued{0};
    kes::ReportMailbox mailbox([&queued] { queued.fetch_add(1); });
    constexpr int WRITES = 20000;
    std::atomic<bool> done{false};
    std::vector<std::string> shown(6);
    int mode = -1;
    long takes = 0;
    std::thread reader([&] {
        auto drain = [&] {
            kes::ReportMailbox::Delivery delivery = mailbox.Take();
            ++takes;
            for (int line = 0; line < 6; ++line)
                if (delivery.lines[line]) shown[line] = *delivery.lines[line];
            if (delivery.mode) mode = *delivery.mode;
        };
        while (!done.load()) {
            if (queued.load() > 0) {
                queued.fetch_sub(1);
                drain();
            }
            std::this_thread::yield();
        }
        drain();
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([&mailbox, w] {
            for (int i = 0; i < WRITES; ++i) {
                const int line = w * 2 + i % 2;
                mailbox.SetLine(line, std::to_string(line) + ":" + std::to_string(i));
                if (w == 0 && i % 1000 == 0) mailbox.SetMode(i / 1000);
            }
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    done.store(true);
    reader.join();
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(shown[line], std::to_string(line) + ":" + std::to_string(WRITES - 2 + line % 2)) << line;
    EXPECT_EQ(mode, (WRITES - 1) / 1000);
    EXPECT_LE(mailbox.PostCount(), 3L * WRITES + WRITES / 1000);
    EXPECT_GE(mailbox.PostCount(), 1);
}

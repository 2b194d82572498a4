// The engine thread's notices to Kes's board window (report lines, move markers, caption texts) while it searches
// as fast as it can: the window's thread keeps a bounded number of calls pending, and its timers, paints and
// input get through between them.
#include "app/KesView.h"
#include "app/ThinkingBar.h"
#include "engine/EngineObserver.h"

#include "tests/support/Deadline.h"
#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// Counts the calls handed to one window (CallAfter) that its thread runs.
class AsyncCallCounter : public wxEventFilter {
public:
    explicit AsyncCallCounter(wxEvtHandler *window) : target(window) { wxEvtHandler::AddFilter(this); }
    ~AsyncCallCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent &event) override {
        if (event.GetEventType() == wxEVT_ASYNC_METHOD_CALL && event.GetEventObject() == target) ++count;
        return Event_Skip;
    }
    int count = 0;

private:
    wxEvtHandler *target;
};

class EngineNoticesTest : public guitest::KesFrameFixture {
protected:
    EngineNoticesTest() {
        settings.m_nPond = 0;
        settings.m_nSpy = 1;
        settings.m_nCoa = 1;
    }
    bool Start() {
        if (!OpenFrame(wxSize(1000, 760))) return false;
        // The view is then all the engine's: nobody searches, only the test's writer reports.
        Flow().HaltEngine();
        PumpFor(50);
        return true;
    }
    // One round of what a search reports: every line, the markers and the caption, each with the round's number.
    static void Report(IEngineObserver &observer, int round) {
        const std::string number = std::to_string(round);
        for (int line = 0; line < THINKING_LINE_COUNT; ++line)
            observer.SetThinkingLine(static_cast<ThinkingLine>(line), "line " + number);
        observer.SetMoveMarkers(MakeMoveCode(64, 67), MakeMoveCode(19, 22), static_cast<uint32_t>(round % 90));
        observer.SetCaptionText("caption " + number);
    }
    // The last round shows: the lines in the thinking pane, the markers and the caption in the view.
    void ExpectShown(int round) {
        const std::string number = std::to_string(round);
        CThinkingBar &thinking = *frame->GetThinkingBar();
        for (int line = 0; line < THINKING_LINE_COUNT; ++line)
            EXPECT_EQ(thinking.LineText(line), "line " + number) << line;
        EXPECT_EQ(View().MoveMarkers()[2], static_cast<uint32_t>(round % 90));
        EXPECT_EQ(View().CaptionText(), "caption " + number);
    }
};

// A thousand rounds written while the window's thread is busy elsewhere cost the window one or two calls, not
// one a notice: a window that takes longer to paint than the engine takes to write still catches up at once.
TEST_F(EngineNoticesTest, ABurstOfNoticesLeavesFewCallsPending) {
    ASSERT_TRUE(Start());
    constexpr int ROUNDS = 1000;
    AsyncCallCounter counter(&View());
    std::thread writer([this] {
        for (int round = 1; round <= ROUNDS; ++round)
            Report(View(), round);
    });
    writer.join();
    ASSERT_TRUE(PumpUntil([&] { return View().CaptionText() == "caption " + std::to_string(ROUNDS); }, 10000));
    PumpFor(50);
    EXPECT_LE(counter.count, 2);
    ExpectShown(ROUNDS);
}

// Results that follow each other at once, as a book answer or a short search follows the move before, while
// taking each up keeps the window's thread busy (a slide, a repaint). The toolkit's handling of posted calls
// runs until none is left, and under Windows it runs before input, paint and timers: taken up by a posted
// call, the results kept the window deaf and its clocks still until the engine stopped. They give the event
// loop back between them, the window's timers keep ticking, and every result is taken up in the order posted.
TEST_F(EngineNoticesTest, ResultsThatFollowEachOtherGiveTheEventLoopBack) {
    ASSERT_TRUE(Start());
    kes::test::Deadline deadline(std::chrono::seconds(60), "the event loop while results follow each other");
    constexpr int RESULTS = 30;
    std::vector<int> taken;
    int ticksBetween = 0;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (!taken.empty() && static_cast<int>(taken.size()) < RESULTS) ++ticksBetween;
    });
    ticker.Start(10);
    wxGUIEventLoop loop;
    // Each result takes 20 ms to take up and posts the next one from the engine thread before it ends.
    std::function<void(int)> post = [&](int number) {
        std::thread([&, number] {
            View().Post([&, number] {
                taken.push_back(number);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (number < RESULTS) {
                    post(number + 1);
                    // The engine's next result is back before this one is done.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                } else if (loop.IsRunning()) {
                    loop.Exit();
                }
            });
        }).detach();
    };
    post(1);
    ASSERT_TRUE(kes::test::WaitFor([] { return wxTheApp->HasPendingEvents(); }));
    // What Windows' event loop does before it looks at the next message.
    wxTheApp->ProcessPendingEvents();
    EXPECT_LE(taken.size(), 1u) << "the posted calls' handling ran the results one after the other";
    if (static_cast<int>(taken.size()) < RESULTS) loop.Run();
    ticker.Stop();
    ASSERT_EQ(static_cast<int>(taken.size()), RESULTS);
    for (int i = 0; i < RESULTS; ++i)
        EXPECT_EQ(taken[static_cast<std::size_t>(i)], i + 1);
    // About 60 ticks of 10 ms pass in the 600 ms of the chain.
    EXPECT_GE(ticksBetween, 10);
}

} // namespace

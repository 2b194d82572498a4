/*
 * Tests kes::Job, which runs work on a worker thread and carries the closures the worker posts to
 * the owning window's event queue. The dialog owns its Job as a member; one test checks that
 * posted label changes arrive in order and that the completion callback runs once, and the other
 * deletes the dialog while its worker is still running and checks that nothing posted afterwards
 * runs.
 */
#include "platform/wx/Job.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A window with a status text that a worker fills.
class CStatusDialog : public wxDialog {
public:
    CStatusDialog() : wxDialog(nullptr, wxID_ANY, "Job") { status = new wxStaticText(this, wxID_ANY, "idle"); }
    wxStaticText *status;
    // Declared last, so it is destroyed before status, while the dialog is being torn down.
    kes::Job job{this};
};

void PumpUntilReady(const std::function<bool()> &ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives up after ten seconds; the assertions after the call then decide the result.
    while (!ready() && std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

} // namespace

TEST(Job, ResultsReachTheWindowThroughItsEventQueue) {
    auto *dialog = new CStatusDialog;
    int count = 0;
    dialog->job.Start(
        [dialog](const kes::JobContext &ctx) {
            for (int i = 1; i <= 3; ++i)
                ctx.Post([dialog, i] { dialog->status->SetLabel(wxString::Format("game %d", i)); });
        },
        [&] { ++count; });
    PumpUntilReady([&] { return !dialog->job.IsRunning(); });
    EXPECT_EQ(dialog->status->GetLabel(), "game 3");
    EXPECT_EQ(count, 1);
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}

TEST(Job, AWindowDestroyedMidRunGetsNothingMore) {
    wxWeakRef<CStatusDialog> dialog = new CStatusDialog;
    std::atomic<bool> posted{false};
    std::atomic<int> afterClose{0};
    dialog->job.Start([&, d = dialog.get()](const kes::JobContext &ctx) {
        ctx.Post([d] { d->status->SetLabel("first"); });
        posted = true;
        while (!ctx.IsCancelled())
            std::this_thread::yield();
        ctx.Post([&] { ++afterClose; });
    });
    // Waits until the worker has posted once, so the delete comes while the worker is still
    // running.
    while (!posted)
        std::this_thread::yield();
    delete dialog.get(); // the job member stops and waits for the worker
    EXPECT_FALSE(dialog);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    EXPECT_EQ(afterClose, 0);
}

#pragma once

// A worker thread for a window, and the token the two share.
//
//   JobThread job(dispatch);            // dispatch(call) runs call later on the user-interface thread
//   job.Start([input = snapshot](const JobContext &ctx) {   // the worker owns its input
//       for (...) {
//           if (ctx.IsCancelled()) return;                  // Cancel and Stop raise this
//           ctx.Post([=] { label->SetLabel(...); });        // runs on the UI thread, only while the window lives
//       }
//   }, [] { /* on the UI thread when the work has returned: re-enable the inputs */ });
//   job.Cancel();      // UI thread: ask the worker to stop; its done call still comes
//   job.Stop();        // UI thread, the window is closing: cancel, drop every later post, wait for the worker
//   job.IsRunning();   // UI thread: from Start until the done call has run (or Stop)
//
// The window calls Stop (or destroys the JobThread) before it goes, so the worker never posts into a
// closed window. The wx form, binding dispatch to the window's CallAfter, is platform/wx/Job.h.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace kes {

// Shared by the window and one run of its worker.
struct JobToken {
    std::atomic<bool> cancel{false};
    std::atomic<bool> windowAlive{true};
};

using JobCall = std::function<void()>;
using JobDispatch = std::function<void(JobCall)>;

// What the worker sees of its run.
class JobContext {
public:
    JobContext(std::shared_ptr<JobToken> token, JobDispatch dispatch);

    bool IsCancelled() const { return token->cancel.load(std::memory_order_relaxed); }
    // Blocks until Cancel or Stop has been called: a test holds the worker here to stop it mid-run.
    void WaitUntilCancelled() const { token->cancel.wait(false); }
    // Runs call on the user-interface thread, unless the window has gone by then.
    void Post(JobCall call) const;

private:
    std::shared_ptr<JobToken> token;
    JobDispatch dispatch;
};

class JobThread {
public:
    using Work = std::function<void(const JobContext &)>;

    explicit JobThread(JobDispatch dispatch);
    ~JobThread();
    JobThread(const JobThread &) = delete;
    JobThread &operator=(const JobThread &) = delete;

    // Starts work on a new thread; done runs on the user-interface thread once work has returned.
    // Refused (false) while a run is going.
    bool Start(Work work, JobCall done = {});
    void Cancel();
    void Stop();
    bool IsRunning() const { return running; }
    bool IsCancelled() const { return token && token->cancel.load(); }

private:
    JobDispatch dispatch;
    std::shared_ptr<JobToken> token;
    std::thread worker;
    bool running = false;
};

} // namespace kes

#include "platform/JobThread.h"

#include <utility>

namespace kes {

JobContext::JobContext(std::shared_ptr<JobToken> token, JobDispatch dispatch)
    : token(std::move(token)), dispatch(std::move(dispatch)) {}

void JobContext::Post(JobCall call) const {
    if (!token->windowAlive.load())
        return;
    dispatch([token = token, call = std::move(call)] {
        if (token->windowAlive.load())
            call();
    });
}

JobThread::JobThread(JobDispatch dispatch) : dispatch(std::move(dispatch)) {}

JobThread::~JobThread() { Stop(); }

bool JobThread::Start(Work work, JobCall done) {
    if (running)
        return false;
    if (worker.joinable())
        worker.join(); // the last run has posted its done call and is leaving
    token = std::make_shared<JobToken>();
    running = true;
    JobContext context(token, dispatch);
    // The done call clears running on the user-interface thread; a Stop before it has cleared it already.
    JobCall finish = [this, done = std::move(done)] {
        running = false;
        if (done)
            done();
    };
    worker = std::thread([context = std::move(context), work = std::move(work), finish = std::move(finish)] {
        try {
            work(context);
        } catch (...) {
            // A failed run ends like a finished one: the window gets its inputs back.
        }
        context.Post(finish);
    });
    return true;
}

void JobThread::Cancel() {
    if (token) {
        token->cancel = true;
        token->cancel.notify_all();
    }
}

void JobThread::Stop() {
    if (token) {
        token->cancel = true;
        token->windowAlive = false;
        token->cancel.notify_all();
    }
    if (worker.joinable())
        worker.join();
    running = false;
}

} // namespace kes

#pragma once

// A worker thread for a window: JobThread (platform/JobThread.h, the interface is described there) whose
// posts run through the window's CallAfter. Keep it as a member of the window and call Stop when the window
// closes (the destructor does it too):
//
//   kes::Job job{this};
//   job.Start([rows = rows](const kes::JobContext &ctx) { ... ctx.Post([this, n] { status->SetLabel(...); }); },
//             [this] { EnableInputs(true); });
//   OnCancel: job.Cancel();      OnClose while job.IsRunning(): job.Cancel() and veto, or job.Stop() and go.

#include "platform/JobThread.h"

#include <wx/event.h>

namespace kes {

class Job : public JobThread {
public:
    explicit Job(wxEvtHandler *window)
        : JobThread([window](JobCall call) { window->CallAfter([call = std::move(call)] { call(); }); }) {}
};

} // namespace kes

#pragma once

#include "platform/JobThread.h"
#include "platform/StatusThrottle.h"
#include "platform/wx/Text.h"

#include <wx/stattext.h>

#include <chrono>
#include <memory>
#include <string>

// A worker's progress as "Found: %d" on a status text, at most every 50 ms and the latest count winning: the
// count moves without flooding the window. The worker flushes it when it ends, so that the last count shows.
class FoundCountProgress {
public:
    static constexpr std::chrono::milliseconds INTERVAL{50};

    FoundCountProgress(const kes::JobContext &context, wxStaticText *statusText)
        : throttle(kes::StatusThrottle::Make(
              [&context](kes::JobCall call) { context.Post(std::move(call)); },
              [statusText](const std::string &text) { statusText->SetLabel(kes::ToWx(text)); }, INTERVAL)) {}

    void operator()(int found) const { throttle->Offer("Found: " + std::to_string(found)); }
    void Flush() const { throttle->Flush(); }

private:
    std::shared_ptr<kes::StatusThrottle> throttle;
};

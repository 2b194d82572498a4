#pragma once

#include "platform/JobThread.h"

#include <wx/stattext.h>

#include <chrono>
#include <functional>

// A worker's progress as "Found: %d" on a status text, at most every 50 ms: the count moves without flooding
// the window.
inline std::function<void(int found)> FoundCountProgress(const kes::JobContext &context, wxStaticText *statusText) {
    return [&context, statusText, lastShown = std::chrono::steady_clock::now()](int found) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastShown < std::chrono::milliseconds(50)) return;
        lastShown = now;
        context.Post([statusText, found] { statusText->SetLabel(wxString::Format("Found: %d", found)); });
    };
}

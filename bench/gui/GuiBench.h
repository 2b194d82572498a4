#pragma once

// What the GUI benchmarks share: handling events for a while, the process's memory, and the settings of a quick engine. Their main()
// (GuiBenchMain.cpp) starts wxWidgets on the display before the benchmarks run.
#include "app/model/Settings.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace guibench {

// Handles events until `done` holds; false when `timeoutMs` passed first.
inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return true;
}

inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// This process's memory in MB from /proc: "VmRSS" (resident now) or "VmHWM" (the peak).
inline double MemoryMb(const char *field) {
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kb = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kb = std::atof(line + length + 1);
    std::fclose(status);
    return kb / 1024;
}

// A quick engine: no hash table, no search log, no opening book.
struct QuickSettings : CSettings {
    QuickSettings() {
        SetDefaults();
        m_nHash = 0;
        m_nHSz = 1;
        m_nLog = 0;
        m_nOpBk = 0;
    }
};

} // namespace guibench

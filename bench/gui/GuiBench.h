#pragma once

// What the GUI benchmarks share: the toolkit started on the display, handling events for a while, the process's
// memory, the settings of a quick engine and Kes's frame shown. Their main() (GuiBenchMain.cpp) starts wxWidgets
// before the benchmarks run.
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/ToolkitStart.h"

#include "tests/support/ModalAnswers.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace guibench {

// The application of a benchmark: no window of its own, and the command line left to the benchmark library.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts wxWidgets on the display; false, said on stderr, when it cannot (no display).
inline bool StartToolkit(int &argc, char **argv) {
    kes::PrepareToolkit();
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "wxWidgets could not start (no display?)\n");
        return false;
    }
    wxTheApp->CallOnInit();
    return true;
}

// The benchmarks of the command line, run with the toolkit started on the display; the main() of a GUI benchmark.
inline int RunBenchmarksWithToolkit(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartToolkit(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

// The benchmarks' answers to the programs' message boxes and modal dialogs, as the tests give them: dialogs are
// cancelled unless a benchmark says otherwise; message boxes show until one answers them.
inline guitest::ModalAnswers &Answers() {
    static guitest::ModalAnswers answers;
    static const bool set = (answers.AnswerBoxes(nullptr), answers.AnswerDialogs(guitest::ModalAnswers::Cancel), true);
    (void)set;
    return answers;
}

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

// The peak (VmHWM) starts again from the resident size now, so that a step's own peak can be read after it; false
// where the system cannot (the peak then stays the process's).
inline bool ResetPeakMemory() {
    std::FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

// The longest stretch in which the event loop did not run: a timer ticking every 10 ms notes the gaps. With
// GAPS set in the environment, every gap over 120 ms is printed on stderr (milliseconds since Begin, and
// the steady clock's seconds, which a profiler's monotonic times match) to find it.
class GapMeter : public wxTimer {
public:
    using Clock = std::chrono::steady_clock;
    void Begin() {
        longest = Clock::duration::zero();
        begun = last = Clock::now();
        Start(10);
    }
    // The longest gap in milliseconds, the stretch since the last tick included.
    double End() {
        Note();
        Stop();
        return std::chrono::duration<double, std::milli>(longest).count();
    }
    void Notify() override { Note(); }

private:
    void Note() {
        const auto now = Clock::now();
        if (std::getenv("GAPS") && now - last > std::chrono::milliseconds(120))
            std::fprintf(stderr, "GAP %.0f..%.0f ms (steady clock %.3f..%.3f s)\n",
                         std::chrono::duration<double, std::milli>(last - begun).count(),
                         std::chrono::duration<double, std::milli>(now - begun).count(),
                         std::chrono::duration<double>(last.time_since_epoch()).count(),
                         std::chrono::duration<double>(now.time_since_epoch()).count());
        longest = std::max(longest, now - last);
        last = now;
    }
    Clock::time_point begun;
    Clock::time_point last;
    Clock::duration longest{};
};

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

// Kes's frame shown at `size` with a quick engine, the game at its start; a question is answered `answer` (wxYES
// or wxNO), a message with OK. Closed, unmodified, with the object.
struct KesFrame {
    QuickSettings settings;
    kes::MemoryProfile profile;
    CMainFrame *frame = nullptr;
    KesFrame(wxSize size, int answer, int settleMs) {
        Answers().AnswerBoxes(
            [answer](const wxString &, const wxString &, long style) { return (style & wxYES_NO) ? answer : wxOK; });
        frame = CreateKesWindows(settings, profile, nullptr, wxString());
        if (!frame) return;
        frame->SetSize(wxRect(wxPoint(0, 0), size));
        frame->Show();
        PumpFor(settleMs);
    }
    ~KesFrame() {
        if (frame) {
            frame->GetDocument()->Modify(false);
            frame->Close(true);
            wxTheApp->ProcessIdle();
            PumpFor(50);
        }
        Answers().AnswerBoxes(nullptr);
    }
    KesFrame(const KesFrame &) = delete;
    KesFrame &operator=(const KesFrame &) = delete;
};

} // namespace guibench

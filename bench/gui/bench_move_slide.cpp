// A piece's slide on Kes's real board view under a display (Xvfb), with the frame at 1024 x 768 and at
// 1600 x 1000: the length of a one-cell move and of a move across the board, the frames it drew, and the cost of
// one repaint of the whole view (what a frame costs at most). Run by hand: xvfb-run -a build/bin/bench_move_slide
// (not part of the tests).
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "bench/gui/GuiBench.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/eventfilter.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

using guibench::PumpFor;

// Kes's frame shown at a size, the game at its start and no engine to move.
struct KesWindows : guibench::KesFrame {
    explicit KesWindows(wxSize size) : KesFrame(size, wxNO, 300) {}
    CKesView &View() { return *frame->GetView(); }
};

// Counts the paint events of one window.
struct PaintCounter : wxEventFilter {
    wxWindow *window;
    int count = 0;
    explicit PaintCounter(wxWindow *counted) : window(counted) { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent &event) override {
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == window) ++count;
        return Event_Skip;
    }
};

const wxSize SIZES[] = {{1024, 768}, {1600, 1000}};

// Red's left rook one cell up, and across the board to black's corner.
struct SlideMove {
    int from, to;
};
constexpr SlideMove MOVES[] = {{81, 72}, {81, 0}};

void BM_Slide(benchmark::State &state) {
    KesWindows kes(SIZES[state.range(0)]);
    if (!kes.frame) {
        state.SkipWithError("no frame");
        return;
    }
    CKesView &view = kes.View();
    PaintCounter paints(&view);
    const SlideMove move = MOVES[state.range(1)];
    const PieceCode rook = kes.frame->GetDocument()->Game().board[static_cast<std::size_t>(move.from)];
    int slides = 0;
    int frames = 0;
    for (auto _ : state) {
        paints.count = 0;
        const auto start = Clock::now();
        view.AnimateMove(rook, move.from, move.to, move.to, EMPTY);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        frames += paints.count;
        ++slides;
        view.Refresh(false);
        view.Update();
    }
    // One repaint of the whole view.
    paints.count = 0;
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        view.Refresh(false);
        view.Update();
    }
    const double repaint = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 10;
    state.counters["frames"] = slides ? static_cast<double>(frames) / slides : 0;
    state.counters["repaint_ms"] = paints.count ? repaint : 0;
    state.counters["board_px"] = kes.frame->GetDocument()->Drawer().BoardRect().height;
}
BENCHMARK(BM_Slide)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"size", "long"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

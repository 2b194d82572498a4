// The main() of the GUI benchmarks: wxWidgets started on the display, then the benchmarks.
#include "bench/gui/GuiBench.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!guibench::StartToolkit(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

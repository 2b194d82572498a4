// The main() of the GUI benchmarks: wxWidgets started on the display, then the benchmarks.
#include "bench/gui/GuiBench.h"

int main(int argc, char **argv) {
    return guibench::RunBenchmarksWithToolkit(argc, argv);
}

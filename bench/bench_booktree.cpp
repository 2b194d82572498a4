/*
 * Times two ways of building the opening-book tree of the book file shipped with the program: a
 * full walk to the default depth, and a read of that tree from a cache file written once
 * beforehand. Both benchmarks share one loaded book and one cache path in the temporary folder,
 * and each reports the node count of its last iteration.
 */
#include "engine/OpeningBook.h"
#include "game/BookTree.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

// The opening-book tree of the shipped book: the whole walk at the default depth limit, and reading the same
// tree back from its cache.

namespace {

const std::filesystem::path BOOK_PATH = std::filesystem::path(KES_PROGRAM_DIR) / "Opening.dat";

// The book is loaded on the first call only, so both benchmarks share it and the load is never
// timed.
const COpeningBook &ShippedBook() {
    static COpeningBook book;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        book.Load(BOOK_PATH, error);
        loaded = true;
    }
    return book;
}

std::filesystem::path CachePath() {
    return std::filesystem::temp_directory_path() / "kes-bench-Opening.tmp";
}

void BM_BookTreeWalk(benchmark::State &state) {
    const COpeningBook &book = ShippedBook();
    uint64_t nodes = 0;
    for (auto _ : state) {
        CBookTree tree(book, BOOK_PATH, CachePath());
        CBookTreeModel model;
        tree.FillTree(model, false, BOOK_DEPTH_DEFAULT);
        nodes = tree.Totals().nodes;
        benchmark::DoNotOptimize(model.Size());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BookTreeWalk)->Unit(benchmark::kMillisecond);

void BM_BookTreeCacheRead(benchmark::State &state) {
    const COpeningBook &book = ShippedBook();
    {
        CBookTree tree(book, BOOK_PATH, CachePath());
        CBookTreeModel model;
        tree.FillTree(model, false, BOOK_DEPTH_DEFAULT);
        // Any leftover cache file is removed before saving, so the timed reads use this fill's
        // tree.
        std::filesystem::remove(CachePath());
        tree.SaveCache(model, BOOK_DEPTH_DEFAULT);
    }
    uint64_t nodes = 0;
    for (auto _ : state) {
        CBookTree tree(book, BOOK_PATH, CachePath());
        CBookTreeModel model;
        // A refused cache skips the benchmark with an error rather than timing an empty read.
        if (!tree.LoadCache(model, BOOK_DEPTH_DEFAULT)) state.SkipWithError("the cache was refused");
        nodes = tree.Totals().nodes;
        benchmark::DoNotOptimize(model.Size());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    // Removed afterwards so no cache file stays in the temporary folder.
    std::filesystem::remove(CachePath());
}
BENCHMARK(BM_BookTreeCacheRead)->Unit(benchmark::kMillisecond);

} // namespace

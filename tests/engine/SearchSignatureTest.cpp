#include "bench/SearchBench.h"

#include <gtest/gtest.h>

// The node counts of the benchmark positions at the benchmark's depth are the search's signature: any change
// of a search decision (ordering, pruning, extensions, evaluation, hash use) shows up in them.

namespace {

class SearchSignature : public testing::TestWithParam<SearchBenchPosition> {};

TEST_P(SearchSignature, NodeCountAtBenchDepthIsPinned) {
    const SearchBenchPosition &position = GetParam();
    const EngineOptions options = SearchBenchOptions();
    auto engine = MakeSearchBenchEngine(options);
    ASSERT_TRUE(PrepareSearchBench(*engine, position));
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(engine->depthReached, SEARCH_BENCH_DEPTH);
    EXPECT_EQ(engine->nodeTotal, position.nodes);

    // A second search of the same position on the same engine, its tables cleared, repeats the count exactly.
    ASSERT_TRUE(PrepareSearchBench(*engine, position));
    engine->Think(SEARCH_MOVE, NO_MOVE);
    EXPECT_EQ(engine->nodeTotal, position.nodes);
}

// The same at Kes's default hash size: tables far larger than the processor's caches, once their pages are
// provided (until then the search uses the tables only as far as they are).
TEST_P(SearchSignature, NodeCountAtDefaultHashSizeIsPinned) {
    const SearchBenchPosition &position = GetParam();
    const EngineOptions options = SearchBenchOptions(SEARCH_BENCH_DEFAULT_HASH_MB);
    auto engine = MakeSearchBenchEngine(options);
    ASSERT_EQ(engine->HashTable().Megabytes(), SEARCH_BENCH_DEFAULT_HASH_MB);
    engine->WaitForHashTables();
    ASSERT_TRUE(PrepareSearchBench(*engine, position));
    engine->Think(SEARCH_MOVE, NO_MOVE);
    EXPECT_EQ(engine->nodeTotal, position.defaultHashNodes);
}

INSTANTIATE_TEST_SUITE_P(BenchPositions, SearchSignature, testing::ValuesIn(SEARCH_BENCH_POSITIONS),
                         [](const testing::TestParamInfo<SearchBenchPosition> &info) { return info.param.name; });

} // namespace

#include "../engine/SearchTestSupport.h"

#include <gtest/gtest.h>

using namespace searchtest;

namespace {

// A new table's pages are provided on a thread of their own while the engine already searches with it; a table
// replaced, cleared or freed meanwhile stops that thread first.
TEST(HashPrefault, SearchesWhileThePagesAreProvided) {
    CSettings settings = TestSettings();
    settings.m_nHSz = 256;
    settings.m_nLimD = 3;
    for (int round = 0; round < 2; ++round) {
        auto engine = MakeEngine(settings);
        engine->SetInitialPosition();
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        EXPECT_EQ(engine->AllocHashTables(128), 128u);
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        engine->ClearHashTables();
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        if (round == 0) engine->WaitForHashTables();
    }
}

} // namespace

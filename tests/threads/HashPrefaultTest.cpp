#include "../engine/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace searchtest {

namespace {

// Holds the page thread after its first step (or the first that provides `bytes` of each table), until released
// or stopped.
class HeldPageThread {
public:
    CPageProvider::StepHook Hook(std::size_t bytes = 0) {
        return [this, bytes](std::size_t ready, const std::stop_token &stop) {
            std::unique_lock lock(mutex);
            if (held || ready < bytes) return;
            held = true;
            changed.notify_all();
            changed.wait(lock, stop, [this] { return released; });
        };
    }
    void WaitUntilHeld() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return held; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable_any changed;
    bool held = false;
    bool released = false;
};

EngineOptions OptionsForDepth(int depth) {
    EngineOptions options = TestOptions();
    options.depthLimit = depth;
    return options;
}

// A new table's pages are provided on a thread of their own while the engine already searches with it; a table
// replaced, cleared or freed meanwhile stops that thread first.
TEST(HashPrefault, SearchesWhileThePagesAreProvided) {
    EngineOptions options = TestOptions();
    options.hashMegabytes = 256;
    options.depthLimit = 3;
    for (int round = 0; round < 2; ++round) {
        auto engine = MakeSearchEngine(options);
        engine->SetInitialPosition();
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        EXPECT_EQ(engine->AllocHashTables(128), 128u);
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        engine->ClearHashTables();
        EXPECT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
        if (round == 0) engine->WaitForHashTables();
    }
}

// While the pages are provided the search keeps to the provided front of the tables: it reads and writes no
// slot beyond, so that it never waits for the system to provide a page. Once they are all provided it uses
// the whole tables.
TEST(HashPrefault, SearchUsesOnlyTheProvidedSlots) {
    auto engine = MakeSearchEngine(OptionsForDepth(5));
    HeldPageThread pages;
    engine->SetHashPagesHook(pages.Hook());
    ASSERT_EQ(engine->AllocHashTables(256), 256u);
    pages.WaitUntilHeld();
    const std::size_t ready = engine->HashTable().ReadyPairs();
    EXPECT_EQ(ready * HASH_PAIR_BYTES, CPageProvider::AT_ONCE_BYTES / 2 + CPageProvider::STEP_BYTES);
    ASSERT_LT(ready, engine->HashTable().Modulus());
    EXPECT_FALSE(engine->HashTable().Ready());

    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_NE(engine->chosenMove, NO_MOVE);
    EXPECT_EQ(engine->depthReached, 5u);
    EXPECT_GT(engine->hashStores, 0u);
    const std::size_t slots = 2 * static_cast<std::size_t>(engine->HashTable().Modulus());
    for (const HashEntry *table : {engine->HashTable().Slots(SIDE_BLACK), engine->HashTable().Slots(SIDE_RED)}) {
        std::size_t used = 0;
        for (std::size_t i = 0; i < 2 * ready; ++i)
            used += table[i].keyLow != 0 || table[i].keyHigh != 0;
        EXPECT_GT(used, 0u);
        for (std::size_t i = 2 * ready; i < slots; ++i)
            ASSERT_TRUE(table[i].keyLow == 0 && table[i].keyHigh == 0 && table[i].moveScore == 0 &&
                        table[i].depthFlags == 0)
                << "slot " << i << " of " << slots << ", " << 2 * ready << " provided";
    }

    pages.Release();
    engine->WaitForHashTables();
    EXPECT_TRUE(engine->HashTable().Ready());
    EXPECT_EQ(engine->HashTable().ReadyPairs(), engine->HashTable().Modulus());
    EXPECT_EQ(engine->HashTable().ActiveModulus(), engine->HashTable().Modulus());
    // The whole tables are in use now: the same search stores beyond the front it had.
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    std::size_t beyond = 0;
    for (const HashEntry *table : {engine->HashTable().Slots(SIDE_BLACK), engine->HashTable().Slots(SIDE_RED)})
        for (std::size_t i = 2 * ready; i < slots; ++i)
            beyond += table[i].keyLow != 0 || table[i].keyHigh != 0;
    EXPECT_GT(beyond, 0u);
}

// The tables in use grow at the start of a search to the provided front, in sizes that double (one below a
// power of two, so odd), and become the whole tables once every page is provided.
TEST(HashPrefault, TablesInUseGrowAtASearchStart) {
    auto engine = MakeSearchEngine(OptionsForDepth(3));
    HeldPageThread pages;
    // 20 MB of each table: the largest front of a doubled size within it is 16 MB (2^19 pairs).
    engine->SetHashPagesHook(pages.Hook(std::size_t(20) << 20));
    ASSERT_EQ(engine->AllocHashTables(256), 256u);
    // The front provided at once, or more when the page thread was quick.
    const uint32_t first = engine->HashTable().ActiveModulus();
    EXPECT_GE(first, CPageProvider::AT_ONCE_BYTES / 2 / HASH_PAIR_BYTES - 1);
    pages.WaitUntilHeld();
    EXPECT_EQ(engine->HashTable().ActiveModulus(), first); // not within a search
    engine->SetInitialPosition();
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(engine->HashTable().ActiveModulus(), (1u << 19) - 1);
    pages.Release();
    while (!engine->HashTable().Ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_EQ(engine->HashTable().ActiveModulus(), engine->HashTable().Modulus());
}

// Freeing the tables stops the page thread and waits until it touches nothing more: the thread, held in a step
// until it is asked to stop and then a little longer, still finds its table there, and it takes no step after.
TEST(HashPrefault, FreeWaitsUntilThePageThreadHasStopped) {
    using namespace std::chrono_literals;
    auto engine = MakeSearchEngine(OptionsForDepth(3));
    std::mutex mutex;
    std::condition_variable_any changed;
    bool held = false, stopped = false, freed = false, touchedBeforeFree = false;
    int stepsAfterHold = 0;
    std::atomic<const HashEntry *> table{nullptr};
    engine->SetHashPagesHook([&](std::size_t, const std::stop_token &stop) {
        std::unique_lock lock(mutex);
        if (held) {
            ++stepsAfterHold;
            return;
        }
        held = true;
        changed.notify_all();
        changed.wait_for(lock, stop, 60s, [] { return false; });
        stopped = stop.stop_requested();
        // A free that did not wait would be done by now.
        changed.wait_for(lock, 200ms, [&] { return freed; });
        touchedBeforeFree = !freed;
        if (touchedBeforeFree) {
            EXPECT_EQ(table.load()->keyLow, 0u); // still the table's memory
        }
    });
    ASSERT_EQ(engine->AllocHashTables(256), 256u);
    table = engine->HashTable().Slots(SIDE_BLACK);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    engine->FreeHashTables();
    {
        std::lock_guard lock(mutex);
        freed = true;
        changed.notify_all();
    }
    EXPECT_FALSE(engine->HashTable().Providing());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(touchedBeforeFree);
    EXPECT_EQ(stepsAfterHold, 0);
    EXPECT_EQ(engine->HashTable().ReadyPairs(), 0u);
}

// Kes holds the page threads while its window first shows: a table made meanwhile has only the front provided
// at once, the search uses that, and a table freed while held stops its thread; once released the pages come.
TEST(HashPrefault, HeldThreadsProvideNothingUntilReleased) {
    struct Release {
        ~Release() { CPageProvider::ReleaseThreads(); }
    } release;
    CPageProvider::HoldThreads();
    auto engine = MakeSearchEngine(OptionsForDepth(4));
    ASSERT_EQ(engine->AllocHashTables(256), 256u);
    // A table small enough to be provided at once does not wait.
    auto small = MakeSearchEngine(OptionsForDepth(4));
    EXPECT_TRUE(small->HashTable().Ready());

    SetBoard(*engine, MIDDLE_GAME, SIDE_BLACK);
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    EXPECT_NE(engine->chosenMove, NO_MOVE);
    EXPECT_GT(engine->hashStores, 0u);
    EXPECT_EQ(engine->HashTable().ReadyPairs() * HASH_PAIR_BYTES, CPageProvider::AT_ONCE_BYTES / 2);
    EXPECT_TRUE(engine->HashTable().Providing());

    auto freed = MakeSearchEngine(OptionsForDepth(4));
    ASSERT_EQ(freed->AllocHashTables(128), 128u);
    freed->FreeHashTables();
    EXPECT_FALSE(freed->HashTable().Providing());

    CPageProvider::ReleaseThreads();
    engine->WaitForHashTables();
    EXPECT_TRUE(engine->HashTable().Ready());
}

} // namespace

} // namespace searchtest

// The folder import reads its files on a thread of its own while it stores the games: the games go into the
// database in the order of the files and of the games in them, also in a folder of many small files, and a stop
// from the import's own thread or from another one ends both threads cleanly.
#include "database/DatabaseImport.h"

#include "database/GameDatabase.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/WorkerGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace database_test {

namespace {

// Three text databases of 120 games and 40 files of one game: the games in the order the import takes them.
struct ImportFolderOfGames {
    ScratchFolder scratch;
    fs::path folder = scratch.Path() / "games";
    std::vector<CGameFile> games;

    ImportFolderOfGames() {
        fs::create_directories(folder);
        uint32_t seed = 1;
        for (int f = 0; f < 3; ++f) {
            std::string text;
            for (int g = 0; g < 120; ++g)
                text += Next(seed) + "\n\n";
            WriteText(folder / ("a" + std::to_string(f) + ".txt"), text);
        }
        for (int f = 0; f < 40; ++f)
            WriteText(folder / ("b" + std::to_string(100 + f) + ".ccf"), Next(seed));
    }

    // The text of the next game that reads back cleanly on its own, named after its place in the folder.
    std::string Next(uint32_t &seed) {
        while (true) {
            CGameFile game = RandomGameFile(seed++, 30);
            game.header.eventNumber = 0;
            game.header.name[1] = "Red " + std::to_string(games.size());
            game.header.name[0] = "Black " + std::to_string(games.size());
            CGameFile alone;
            const std::string text = game.GetWxfText();
            if (alone.ParseText(text, 0, false) != 1 || alone.errorCount != 0) continue;
            games.push_back(alone);
            return text;
        }
    }

    // Game i of the folder is what the database holds at i.
    void ExpectGame(CGameDatabase &db, int i) const {
        CGameFile game;
        ASSERT_EQ(db.ReadGame(i, game), 1) << i;
        const CGameFile &expected = games[std::size_t(i)];
        EXPECT_EQ(game.header.name[1], expected.header.name[1]);
        EXPECT_EQ(game.header.name[0], expected.header.name[0]);
        ASSERT_EQ(game.moveCount, expected.moveCount) << i;
        for (int m = 0; m < game.moveCount; ++m)
            EXPECT_EQ(game.moves[m], expected.moves[m]) << i << " " << m;
    }
};

} // namespace

TEST(ImportThreads, GamesGoInInTheOrderOfTheFiles) {
    ImportFolderOfGames source;
    CGameDatabase db;
    db.SetPath(source.scratch.File("all.gdb"));
    ImportOptions options;
    options.discardDuplicates = false;
    ImportCounters counters;
    std::atomic<int> stop{0};
    ASSERT_EQ(ConvertFolder(db, source.folder.string(), options, counters, stop), 1);
    EXPECT_FALSE(counters.stopped);
    EXPECT_EQ(counters.filesSeen, 43);
    ASSERT_EQ(counters.gamesAdded, int(source.games.size())) << counters.error;
    CGameDatabase read;
    read.SetPath(db.GetPath());
    ASSERT_EQ(read.Open(), 1);
    for (int i = 0; i < read.GetGameCount(); ++i)
        source.ExpectGame(read, i);
}

// Stopped from the import's status (its own thread) after some games, and from another thread while it runs:
// the import ends, says it was stopped, and the games it counted as added are the first ones, stored whole.
TEST(ImportThreads, StopEndsTheReadingAndTheStoring) {
    ImportFolderOfGames source;
    for (const bool fromOtherThread : {false, true}) {
        CGameDatabase db;
        db.SetPath(source.scratch.File(fromOtherThread ? "other.gdb" : "own.gdb"));
        ImportOptions options;
        options.discardDuplicates = false;
        ImportCounters counters;
        std::atomic<int> stop{0};
        std::atomic<int> statuses{0};
        // From the other thread, the stop comes while the import is held at a gate in its 100th status.
        kes::test::WorkerGate gate;
        options.status = [&, hold = gate.Hook()](const std::string &) {
            const int n = ++statuses;
            if (n == 150 && !fromOtherThread) stop = 1;
            if (n == 100 && fromOtherThread) hold();
        };
        std::thread stopper;
        if (fromOtherThread)
            stopper = std::thread([&] {
                gate.WaitForArrival();
                stop = 1;
                gate.Open();
            });
        ImportFolder(db, source.folder.string(), options, counters, stop);
        if (stopper.joinable()) stopper.join();
        EXPECT_TRUE(counters.stopped) << fromOtherThread;
        EXPECT_LT(counters.gamesAdded, int(source.games.size())) << fromOtherThread;
        CGameDatabase read;
        read.SetPath(db.GetPath());
        ASSERT_EQ(read.Open(), 1);
        ASSERT_EQ(read.GetGameCount(), counters.gamesAdded);
        for (int i = 0; i < read.GetGameCount(); ++i)
            source.ExpectGame(read, i);
    }
}

} // namespace database_test

// A worker reads the games through a reader that the program's database object made, while the object itself reads
// and stores games on its own thread: the reader shares nothing with the object, and reads the games as they were
// listed when it was made.
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "game/GameFile.h"
#include "tests/database/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace database_test {

TEST(DatabaseReaderThreads, AWorkerReadsWhileTheObjectStoresAndReads) {
    ScratchFolder scratch;
    CGameDatabase db;
    db.SetPath(scratch.File("games.gdb"));
    constexpr int LISTED = 40;
    for (uint32_t seed = 1; seed <= LISTED; ++seed)
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(seed, 60), 0), 1);
    std::vector<CGameFile> listed(LISTED);
    for (int i = 0; i < LISTED; ++i)
        ASSERT_EQ(db.ReadGame(i, listed[std::size_t(i)]), 1);

    const std::unique_ptr<CDatabaseReader> reader = db.MakeReader();
    std::vector<int> readMoves;
    std::thread worker([&] {
        // Before or after the object's first change: the games are read either way.
        reader->OpenIfListed();
        CGameFile file;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < reader->GetGameCount(); ++i)
                readMoves.push_back(reader->ReadGame(i, file) ? file.moveCount : -1);
    });
    // Meanwhile the object stores more games (its data file and indexes are written) and reads them.
    CGameFile file;
    for (uint32_t seed = 100; seed < 120; ++seed) {
        EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(seed, 60), 0), 1);
        EXPECT_EQ(db.ReadGame(db.GetGameCount() - 1, file), 1);
    }
    worker.join();

    EXPECT_EQ(reader->GetGameCount(), LISTED) << "the games as listed when the reader was made";
    ASSERT_EQ(readMoves.size(), std::size_t(3 * LISTED));
    for (std::size_t i = 0; i < readMoves.size(); ++i)
        EXPECT_EQ(readMoves[i], listed[i % LISTED].moveCount) << "game " << i % LISTED;
}

} // namespace database_test

// A program killed in the middle of a purge loses nothing that is stored: a child process purges a copy of a
// database and kills itself at a chosen step; the database then opens, every game left reads whole, and the next
// purge finishes the work (freeing the space the killed one left behind).
#include "database/GameDatabase.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"

#include <gtest/gtest.h>

// The killed program is a child made with fork, which Windows lacks.
#ifndef _WIN32

#include <algorithm>
#include <csignal>
#include <set>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace database_test {

namespace {

// More games than the purge frees between two writes of the directory, so that a kill can fall between them.
constexpr int GAMES = 9000;

bool IsMarkedGame(int i) {
    return i % 5 != 0;
}

void CopyDatabase(const std::string &from, const std::string &to) {
    for (int n = 0; n < 4; ++n) {
        const fs::path source = n == 0 ? fs::path(from) : fs::path(CGameDatabase::IndexPath(from, n));
        const fs::path target = n == 0 ? fs::path(to) : fs::path(CGameDatabase::IndexPath(to, n));
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
}

// The record ids the data file holds and those the games index names.
std::vector<uint32_t> StoredRecords(CGameDatabase &db) {
    return db.data.RecordIds();
}

std::vector<uint32_t> NamedRecords(const CGameDatabase &db) {
    std::set<uint32_t> named;
    for (const GameIndexEntry &entry : db.games.entries)
        named.insert(uint32_t(entry.recordId));
    return {named.begin(), named.end()};
}

} // namespace

TEST(DatabaseKill, PurgeKilledAtAnyStageLosesNothingAndTheNextPurgeFinishes) {
    using Stage = CGameDatabase::PurgeStage;
    ScratchFolder folder;
    const std::string base = folder.File("base.gdb");
    int marked = 0;
    {
        CGameDatabase db;
        db.SetPath(base);
        ASSERT_TRUE(db.BeginBatch());
        for (int i = 0; i < GAMES; ++i)
            ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(uint32_t(i), 4), 0), 1) << db.GetLastError();
        ASSERT_EQ(db.EndBatch(), 1);
        for (int i = 0; i < GAMES; ++i)
            if (IsMarkedGame(i)) {
                db.games.entries[std::size_t(i)].flags |= GameIndexEntry::FLAG_MARKED;
                ++marked;
            }
        ASSERT_EQ(db.games.Save(), 1);
    }
    ASSERT_GT(marked, 4096 + 1);

    struct Case {
        Stage stage;
        int done;
        // Whether the games are gone from the index when the child dies, and how many of their records the
        // next purge still frees.
        bool removed;
        int leftBehind;
    };
    for (const Case &c : {
             Case{Stage::Checking, 0, false, 0},
             Case{Stage::Checking, GAMES, false, 0},
             Case{Stage::Freeing, 0, true, marked},
             Case{Stage::Freeing, 4096, true, marked - 4096},
         }) {
        const std::string what =
            std::string(c.stage == Stage::Checking ? "checking" : "freeing") + " at " + std::to_string(c.done);
        const std::string path = folder.File("kill.gdb");
        CopyDatabase(base, path);
        const pid_t child = ::fork();
        if (child == 0) {
            CGameDatabase db;
            db.SetPath(path);
            db.PurgeMarkedGames([&](Stage stage, int done, int) {
                if (stage == c.stage && done == c.done) ::raise(SIGKILL);
                return true;
            });
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << what << ": the purge never came to the step";

        CGameDatabase db;
        db.SetPath(path);
        ASSERT_EQ(db.Open(), 1) << what << ": " << db.GetLastError();
        ASSERT_EQ(db.GetGameCount(), c.removed ? GAMES - marked : GAMES) << what;
        int kept = 0;
        for (int i = 0; i < db.GetGameCount(); ++i) {
            while (c.removed && IsMarkedGame(kept))
                ++kept;
            CGameFile read;
            ASSERT_EQ(db.ReadGame(i, read), 1) << what << ", game " << i << ": " << db.GetLastError();
            if (c.removed) ExpectSameGame(RandomGameFile(uint32_t(kept++), 4), read, what);
        }

        CGameDatabase::PurgeResult result;
        EXPECT_EQ(db.PurgeMarkedGames({}, &result), c.removed ? 0 : marked) << what;
        EXPECT_EQ(result.leftBehind, c.leftBehind) << what;
        EXPECT_EQ(db.GetGameCount(), GAMES - marked) << what;
        EXPECT_EQ(StoredRecords(db), NamedRecords(db)) << what << ": the data file holds only the games' records";
    }
}

} // namespace database_test

#endif

// The reader a database object hands to a worker: the games as the object lists them, read through a data file
// handle of its own, and whether the files on disk are still the ones listed.
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "game/GameFile.h"
#include "tests/database/DatabaseTestSupport.h"

#include <gtest/gtest.h>

namespace database_test {

TEST(DatabaseReader, ReadsTheListedGamesAndTellsAChangeByAnotherProgram) {
    ScratchFolder scratch;
    const std::string path = scratch.File("games.gdb");
    CGameDatabase db;
    db.SetPath(path);
    for (uint32_t seed = 1; seed <= 3; ++seed)
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(seed, 40), 0), 1);
    ASSERT_EQ(db.WriteNote("a note"), 1);

    std::unique_ptr<CDatabaseReader> reader = db.MakeReader();
    ASSERT_TRUE(reader->OpenIfListed());
    ASSERT_EQ(reader->GetGameCount(), 4);
    for (int i = 0; i < 3; ++i) {
        CGameFile expected, read;
        ASSERT_EQ(db.ReadGame(i, expected), 1);
        ASSERT_EQ(reader->ReadGame(i, read), 1) << reader->GetLastError();
        ExpectSameGame(expected, read, "game " + std::to_string(i));
    }
    // The note, an entry beyond the games and an entry naming no record are no games, each with a reason.
    CGameFile file;
    EXPECT_EQ(reader->ReadGame(3, file), 0);
    EXPECT_NE(reader->GetLastError().find("note"), std::string::npos);
    EXPECT_EQ(reader->ReadGame(4, file), 0);
    EXPECT_NE(reader->GetLastError().find("no game 5"), std::string::npos);
    db.games.entries[1].recordId = 1 << 28;
    EXPECT_EQ(db.MakeReader()->ReadGame(1, file), 0);
    EXPECT_EQ(file.moveCount, 0) << "a game not read leaves the file empty";
    ASSERT_EQ(db.Reload(), 1);
    // A check word that is no sign-extended byte fits no record, though its low byte is the record's: the reader
    // keeps a byte of it, and still finds the record not the entry's own, as the object does.
    for (int32_t *check : {&db.games.entries[0].check0, &db.games.entries[0].check1}) {
        const int32_t kept = *check;
        *check = int32_t(uint32_t(kept) ^ 0x100u);
        EXPECT_EQ(db.ReadGame(0, file), 0);
        const std::unique_ptr<CDatabaseReader> damaged = db.MakeReader();
        EXPECT_EQ(damaged->ReadGame(0, file), 0) << "check word " << *check;
        EXPECT_NE(damaged->GetLastError().find("not its own"), std::string::npos);
        *check = kept;
        EXPECT_EQ(db.MakeReader()->ReadGame(0, file), 1);
    }

    // Another program stores a game: a reader made before opens on files that are no longer the ones listed.
    std::unique_ptr<CDatabaseReader> before = db.MakeReader();
    {
        CGameDatabase other;
        other.SetPath(path);
        ASSERT_EQ(AddGameFileToDatabase(other, RandomGameFile(9, 40), 0), 1);
    }
    EXPECT_FALSE(before->OpenIfListed());
    ASSERT_EQ(db.Reload(), 1);
    std::unique_ptr<CDatabaseReader> after = db.MakeReader();
    EXPECT_TRUE(after->OpenIfListed());
    EXPECT_EQ(after->GetGameCount(), 5);
}

} // namespace database_test

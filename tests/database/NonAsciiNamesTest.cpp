#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "platform/SystemCalls.h"

#include <gtest/gtest.h>

namespace database_test {

namespace {

// The names of a folder's entries in UTF-8, sorted.
std::vector<std::string> Utf8Names(const fs::path &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(kes::Utf8OfPath(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A database whose folder and name are Chinese is made, filled, marked, purged and exported under those names:
// every file lies where its UTF-8 name says (on Windows a name read byte by byte names another file).
TEST(NonAsciiNames, DatabaseInAChineseFolder) {
    ScratchFolder scratch;
    const std::string folder = kes::Utf8OfPath(scratch.Path()) + "/象棋 对局";
    ASSERT_TRUE(fs::create_directory(kes::PathFromUtf8(folder)));
    const std::string path = folder + "/大师对局.gdb";

    CGameDatabase db;
    db.SetPath(path);
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(40 + k), 0), 1) << db.GetLastError();
    EXPECT_TRUE(CGameDataFile::FileExists(path));
    EXPECT_TRUE(IsUsableDatabaseName(path));
    EXPECT_EQ(ValidateMerge(db, path), "ERROR: You should select other database!\n");

    ASSERT_EQ(db.Open(), 1) << db.GetLastError();
    ASSERT_EQ(db.SetMarked(1, true), 1) << db.GetLastError();
    EXPECT_EQ(db.CountMarkedGames(), 1);
    std::atomic<int> stop{0};
    const PurgeOutcome purged = PurgeDatabase(db, 1, stop, nullptr);
    EXPECT_EQ(purged.deleted, 1) << purged.error;
    EXPECT_EQ(purged.error, "");

    CGameDatabase reopened;
    reopened.SetPath(path);
    ASSERT_EQ(reopened.Open(), 1) << reopened.GetLastError();
    ASSERT_EQ(reopened.GetGameCount(), 3);
    CGameFile read;
    ASSERT_EQ(reopened.ReadGame(1, read), 1);
    ExpectSameGame(RandomGameFile(42), read, "the game after the purged one");

    ExportOptions options;
    options.from = 1, options.to = 3;
    options.textFile = folder + "/导出.txt";
    EXPECT_EQ(ExportDatabase(reopened, options, stop, nullptr), 3);
    const std::vector<uint8_t> text = FileBytes(kes::PathFromUtf8(options.textFile));
    EXPECT_EQ(std::string(text.begin(), text.end()).substr(0, GetDatabaseGameText(reopened, 0).size()),
              GetDatabaseGameText(reopened, 0));

    const std::string games = folder + "/棋局";
    ASSERT_TRUE(fs::create_directory(kes::PathFromUtf8(games)));
    options.toFiles = true, options.folder = games;
    EXPECT_EQ(ValidateExport(options, 3), "");
    EXPECT_EQ(ExportDatabase(reopened, options, stop, nullptr), 3);
    EXPECT_EQ(Utf8Names(kes::PathFromUtf8(games)), (std::vector<std::string>{"1.ccf", "2.ccf", "3.ccf"}));

    // Nothing beside the database's own files and the exports: no file under a garbled name, no leftover.
    EXPECT_EQ(Utf8Names(kes::PathFromUtf8(folder)),
              (std::vector<std::string>{"大师对局.gdb", "大师对局1.gid", "大师对局2.gid", "大师对局3.gid", "导出.txt",
                                        "棋局"}));
    EXPECT_EQ(Utf8Names(scratch.Path()), std::vector<std::string>{"象棋 对局"});
}

} // namespace database_test

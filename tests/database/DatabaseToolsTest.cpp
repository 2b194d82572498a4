/*
 * Tests for the database tools: merging one database into another, exporting games to files or one
 * text database, checking the user's choices before either runs, naming databases, and the texts a
 * purge reports. Each test builds its databases in a fresh scratch folder from seeded random
 * games. The `stop` flag is read between games, so a status callback that sets it cancels the run
 * after the game it reports. The texts expected here are compared character for character, so they
 * must change together with the tools that produce them.
 */
#include "database/DatabaseTools.h"

#include "DatabaseTestSupport.h"
#include "database/GameDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace database_test {

namespace {

// Two databases in one scratch folder: `current` is open as an object with `currentGames` games
// from seeds 10 upward, and the other is left only as files at `otherPath` with `otherGames` games
// from seeds 100 upward.
struct Databases {
    ScratchFolder scratch;
    CGameDatabase current;
    // This initializer reads `scratch`, which works only because `scratch` is declared first and
    // so is built first; moving the fields around would use an unbuilt folder.
    std::string otherPath = scratch.File("other.gdb");

    Databases(int currentGames, int otherGames) {
        current.SetPath(scratch.File("current.gdb"));
        for (int k = 0; k < currentGames; ++k)
            EXPECT_EQ(AddGameFileToDatabase(current, RandomGameFile(10 + k), 0), 1);
        // This object ends with the constructor, so the tests reach the other database only
        // through `otherPath`.
        CGameDatabase other;
        other.SetPath(otherPath);
        for (int k = 0; k < otherGames; ++k)
            EXPECT_EQ(AddGameFileToDatabase(other, RandomGameFile(100 + k), 0), 1);
    }
};

// Each mode gets a fresh fixture. With discarding, the second merge finds all 5 games already
// present and copies none, leaving 2 + 5 = 7 games. Without it, they are copied again, leaving 2 +
// 5 + 5 = 12.
TEST(DatabaseTools, MergeTwiceWithAndWithoutDiscarding) {
    for (bool discard : {true, false}) {
        Databases d(2, 5);
        std::atomic<int> stop{0};
        std::string last;
        const auto status = [&](const std::string &text) { last = text; };
        EXPECT_EQ(MergeDatabase(d.current, d.otherPath, discard, stop, status), 5);
        EXPECT_EQ(last, "Merge game number: 5. Sucess: 5");
        EXPECT_EQ(MergeDatabase(d.current, d.otherPath, discard, stop, status), discard ? 0 : 5);
        EXPECT_EQ(last, discard ? "Merge game number: 5. Sucess: 0\nDuplicates discarded: 5"
                                : "Merge game number: 5. Sucess: 5");
        // A second object opened from the path shows that the merged games reached the files, not
        // only `d.current`.
        CGameDatabase reopened;
        reopened.SetPath(d.current.GetPath());
        ASSERT_EQ(reopened.Open(), 1);
        EXPECT_EQ(reopened.GetGameCount(), discard ? 7 : 12);
        CGameFile read;
        // Entries 0 and 1 are the current games, and 2 to 6 are seeds 100 to 104 from the first
        // merge, so entry 6 is seed 104.
        ASSERT_EQ(reopened.ReadGame(6, read), 1);
        ExpectSameGame(RandomGameFile(104), read, "merged");
    }
}

// The callback sets `stop` while the first game is reported, so the merge copies exactly one game
// before it checks the flag and ends.
TEST(DatabaseTools, MergeStopsBeforeTheNextGame) {
    Databases d(0, 5);
    std::atomic<int> stop{0};
    std::string last;
    const int copied = MergeDatabase(d.current, d.otherPath, true, stop, [&](const std::string &text) {
        last = text;
        stop = 1;
    });
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(last, "Merge game number: 1. Sucess: 1\nStopped by Cancel: the games merged so far are kept.");
}

// A merge that ends by an exception leaves its database unlocked, with the games it copied saved.
TEST(DatabaseTools, AnExceptionEndsTheMergeBatch) {
    Databases d(1, 5);
    std::atomic<int> stop{0};
    int statuses = 0;
    EXPECT_THROW(MergeDatabase(d.current, d.otherPath, true, stop,
                               [&](const std::string &) {
                                   // Throwing on the second report lets the exception escape after
                                   // two games were copied, which the count of 4 below relies on.
                                   if (++statuses == 2) throw std::runtime_error("the window is gone");
                               }),
                 std::runtime_error);
    CGameDatabase again;
    again.SetPath(d.current.GetPath());
    // Adding through a separate object succeeds only if the failed merge released its lock on the
    // files.
    ASSERT_EQ(AddGameFileToDatabase(again, RandomGameFile(300), 0), 1) << again.GetLastError();
    ASSERT_EQ(again.Reload(), 1);
    EXPECT_EQ(again.GetGameCount(), 4) << "the game before, the two merged and the one added";
}

// Validation returns every error text joined together, and an empty string means the choice may be
// used.
TEST(DatabaseTools, MergeValidation) {
    Databases d(1, 1);
    const std::string path = d.current.GetPath();
    const fs::path folder = d.scratch.Path();
    EXPECT_EQ(ValidateMerge(d.current, ""), "ERROR: File name is empty!\n");
    EXPECT_EQ(ValidateMerge(d.current, path), "ERROR: You should select other database!\n");
    // A path that differs only by a "." folder must still count as the current database.
    EXPECT_EQ(ValidateMerge(d.current, (folder / "." / "current.gdb").string()),
              "ERROR: You should select other database!\n");
    // Another data file that shares the current one's index files.
    EXPECT_EQ(ValidateMerge(d.current, (folder / "current.dat").string()),
              "ERROR: You should select other database!\n");
    EXPECT_EQ(ValidateMerge(d.current, d.otherPath), "");
    std::atomic<int> stop{0};
    std::string last;
    // A path that does not exist gets no error from this validation, so the failure shows up only
    // when the merge tries to open it: 0 games and an error status.
    EXPECT_EQ(MergeDatabase(d.current, d.scratch.File("missing.gdb"), true, stop,
                            [&](const std::string &text) { last = text; }),
              0);
    EXPECT_EQ(last, "ERROR: Could not open database to merge!");
}

// With 5 games, FROM and TO must satisfy 1 <= from <= to <= 5. The folder must exist only when
// exporting to files, and the text file name must not be empty only when exporting to one file.
// The last case shows that two errors come in that order, each ending in a newline.
TEST(DatabaseTools, ExportValidation) {
    ScratchFolder scratch;
    const struct {
        int from, to;
        bool toFiles;
        std::string folder, file;
        std::string errors;
    } cases[] = {
        {1, 5, false, "", "out.txt", ""},
        {0, 5, false, "", "out.txt", "ERROR: Please check values of FROM and TO game indexes!\n"},
        {3, 2, false, "", "out.txt", "ERROR: Please check values of FROM and TO game indexes!\n"},
        {1, 6, false, "", "out.txt", "ERROR: Please check values of FROM and TO game indexes!\n"},
        {1, 5, false, "", "", "ERROR: Text database file name is empty!\n"},
        {1, 5, true, scratch.File("none"), "", "ERROR: Folder name is invalid!\n"},
        {1, 5, true, scratch.Path().string(), "", ""},
        {0, 9, true, "", "",
         "ERROR: Please check values of FROM and TO game indexes!\nERROR: Folder name is invalid!\n"},
    };
    for (const auto &c : cases) {
        ExportOptions options;
        options.from = c.from, options.to = c.to, options.toFiles = c.toFiles;
        options.folder = c.folder, options.textFile = c.file;
        EXPECT_EQ(ValidateExport(options, 5), c.errors) << c.from << "-" << c.to;
    }
}

// FROM 3 to TO 5 with the note as the fourth entry writes the third, fifth and sixth entries, numbered 3, 4
// and 5.
TEST(DatabaseTools, ExportSkipsTheNote) {
    ScratchFolder scratch;
    CGameDatabase db;
    db.SetPath(scratch.File("games.gdb"));
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(20 + k), 0), 1);
    // The note takes an entry of its own, so the entries are games 0 to 2, the note at 3, and
    // games 4 to 6.
    ASSERT_EQ(db.WriteNote("note"), 1);
    for (int k = 3; k < 6; ++k)
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(20 + k), 0), 1);
    const fs::path out = scratch.Path() / "out";
    fs::create_directories(out);
    ExportOptions options;
    options.from = 3, options.to = 5, options.toFiles = true, options.folder = out.string();
    std::atomic<int> stop{0};
    std::vector<std::string> statuses;
    EXPECT_EQ(ExportDatabase(db, options, stop, [&](const std::string &text) { statuses.push_back(text); }), 3);
    // The ids in the statuses are entry positions counted from 1 (3, 5, 6), which skip the note at
    // 4.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Converting game id: 3", "Converting game id: 5",
                                                  "Converting game id: 6", "Converted sucessfully 3 games"}));
    for (int number = 3; number <= 5; ++number) {
        const std::vector<uint8_t> bytes = FileBytes(out / (std::to_string(number) + ".ccf"));
        // File numbers count games only: number 3 is entry 2, and numbers 4 and 5 are entries 4
        // and 5, because the note at entry 3 is not counted.
        const int entry = number == 3 ? 2 : number;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), GetDatabaseGameText(db, entry)) << number;
    }

    options.toFiles = false;
    options.textFile = scratch.File("all.txt");
    options.from = 1, options.to = 6;
    // A null callback is accepted, so exports may run with no status at all.
    EXPECT_EQ(ExportDatabase(db, options, stop, nullptr), 6);
    const std::vector<uint8_t> all = FileBytes(options.textFile);
    std::string expected;
    // The text database holds each game's text followed by a blank line, in entry order without
    // the note.
    for (int i : {0, 1, 2, 4, 5, 6})
        expected += GetDatabaseGameText(db, i) + "\n\n";
    EXPECT_EQ(std::string(all.begin(), all.end()), expected);
}

TEST(DatabaseTools, StoppedTextExportWritesNoFile) {
    // Stopping after the first game must leave no partial text file, unlike an export to separate
    // files, which keeps the files already written.
    Databases d(4, 0);
    ExportOptions options;
    options.from = 1, options.to = 4, options.textFile = d.scratch.File("all.txt");
    std::atomic<int> stop{0};
    std::string last;
    const int exported = ExportDatabase(d.current, options, stop, [&](const std::string &text) {
        last = text;
        stop = 1;
    });
    EXPECT_EQ(exported, 1);
    // Nothing was converted into a file: the text says how far it came and that no file was written.
    EXPECT_EQ(last, "Stopped by Cancel after converting 1 games: no text database was written.");
    EXPECT_FALSE(fs::exists(options.textFile));
    EXPECT_EQ(FolderNames(d.scratch.Path()).size(), 4u); // the database's own files only
}

// A text database that cannot be written is no success: the final text gives the error alone.
TEST(DatabaseTools, AnUnwritableTextDatabaseIsNoSuccess) {
    Databases d(4, 0);
    ExportOptions options;
    // The file's folder does not exist, so writing fails. The result is then 0, not the 4 games
    // converted.
    options.from = 1, options.to = 4, options.textFile = d.scratch.File("missing-folder/all.txt");
    std::atomic<int> stop{0};
    std::string last;
    EXPECT_EQ(ExportDatabase(d.current, options, stop, [&](const std::string &text) { last = text; }), 0);
    EXPECT_EQ(last, "ERROR: The text database could not be written: " + options.textFile);
}

// A text database exported over a link goes into the file the link names, which keeps its permissions; a
// read-only file is left as it was, and the export says it failed.
TEST(DatabaseTools, ATextExportWritesThroughLinksAndLeavesReadOnlyFiles) {
    Databases d(4, 0);
    ExportOptions options;
    options.from = 1, options.to = 4;
    std::atomic<int> stop{0};
    const fs::path kept = d.scratch.File("kept.txt");
    WriteText(kept.string(), "old");
    // These unusual permissions are set so the check below can show that the export kept them and
    // did not replace the file.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    options.textFile = d.scratch.File("link.txt");
    // Windows lets only some users make links (and has no group permissions): there, the read-only file alone.
    std::error_code noLinks;
    // The link target is relative, so it resolves within the scratch folder next to the link.
    fs::create_symlink("kept.txt", options.textFile, noLinks);
    if (!noLinks) {
        EXPECT_EQ(ExportDatabase(d.current, options, stop, nullptr), 4);
        EXPECT_TRUE(fs::is_symlink(options.textFile));
        // Equal sizes and more than the 3 bytes of "old" show that the new text went into
        // `kept.txt` through the link, while the link itself stayed a link.
        EXPECT_EQ(FileBytes(kept).size(), FileBytes(options.textFile).size());
        EXPECT_GT(FileBytes(kept).size(), 3u);
        EXPECT_EQ(fs::status(kept).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    options.textFile = d.scratch.File("locked.txt");
    WriteText(options.textFile, "old");
    // Nobody may write this file, so the export must fail and leave "old" unchanged.
    fs::permissions(options.textFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string last;
    EXPECT_EQ(ExportDatabase(d.current, options, stop, [&](const std::string &text) { last = text; }), 0);
    EXPECT_EQ(last, "ERROR: The text database could not be written: " + options.textFile);
    const std::vector<uint8_t> locked = FileBytes(options.textFile);
    EXPECT_EQ(std::string(locked.begin(), locked.end()), "old");
}

// An empty name and an existing file that is not a database are refused. A new name and the open
// database's own path are accepted.
TEST(DatabaseTools, DatabaseNameChoice) {
    Databases d(1, 0);
    EXPECT_FALSE(IsUsableDatabaseName(""));
    EXPECT_TRUE(IsUsableDatabaseName(d.scratch.File("new.gdb")));
    EXPECT_TRUE(IsUsableDatabaseName(d.current.GetPath()));
    WriteText(d.scratch.File("letter.txt"), "Dear friend");
    EXPECT_FALSE(IsUsableDatabaseName(d.scratch.File("letter.txt")));
    EXPECT_EQ(DatabaseStatusText(d.current), d.current.GetPath() + "; 1 games");
}

} // namespace

TEST(DatabaseTools, PurgeMessages) {
    // Builds a purge outcome, with cancel flags false and no records left behind unless they are
    // given.
    const auto Outcome = [](int deleted, bool stopped = false, bool freeingStopped = false, int leftBehind = 0) {
        PurgeOutcome outcome;
        outcome.deleted = deleted;
        outcome.stopped = stopped;
        outcome.freeingStopped = freeingStopped;
        outcome.leftBehind = leftBehind;
        return outcome;
    };
    // The "nothing found" text ends with the database path after a newline, and a marked count of
    // 0 or -1 gives it with no error.
    const std::string none = "Could not find any game masked as delete in current database\n/db/games.gdb";
    const std::string freeingStopped = "\nStopped by Cancel while the space of the deleted games was freed: the games "
                                       "are deleted, and the next purge frees the rest of their space.";
    struct Case {
        int marked;
        PurgeOutcome outcome;
        std::string text;
        bool error;
    };
    // Only a purge that deleted none of the games it found marked is an error. A partial purge
    // reports "2 of 3", and a cancelled freeing adds a note after the main text. That note reads
    // differently when no games were deleted. Space freed from records no game used is counted,
    // with "record" in the singular for 1.
    for (const Case &c : {
             Case{3, Outcome(3), "Delete sucessfully all games masked as delete!", false},
             Case{3, Outcome(0), "Could not delete any games masked as delete!", true},
             Case{3, Outcome(2), "Delete sucessfully 2 of 3 games masked as delete!", false},
             Case{0, Outcome(0), none, false},
             Case{-1, Outcome(0), none, false},
             Case{3, Outcome(0, true), "Purge stopped by Cancel: no game was deleted.", false},
             // Cancel once the index is written: the games are gone, their space is freed by the next purge.
             Case{3, Outcome(3, false, true), "Delete sucessfully all games masked as delete!" + freeingStopped, false},
             Case{3, Outcome(2, false, true), "Delete sucessfully 2 of 3 games masked as delete!" + freeingStopped,
                  false},
             Case{0, Outcome(0, false, true),
                  none +
                      "\nStopped by Cancel while the space left behind was freed: the next purge frees the rest of it.",
                  false},
             // Nothing marked, but space left behind by an interrupted change was freed: said, not "nothing found".
             Case{0, Outcome(0, false, false, 7),
                  none + "\nThe space of 7 stored records that no game used (left behind by a change that was "
                         "interrupted) was freed.",
                  false},
             Case{2, Outcome(2, false, false, 1),
                  "Delete sucessfully all games masked as delete!\nThe space of 1 stored record that no game used "
                  "(left behind by a change that was interrupted) was freed.",
                  false},
         }) {
        const PurgeReport report = PurgeReportText(c.marked, c.outcome, "/db/games.gdb");
        EXPECT_EQ(report.text, c.text) << c.marked << " " << c.outcome.deleted;
        EXPECT_EQ(report.error, c.error) << c.marked << " " << c.outcome.deleted;
    }
    // The question repeats the marked count and puts the database path on its own line.
    EXPECT_EQ(PurgeQuestion(2, "/db/games.gdb"),
              "Are you sure to purge 2 games masked as delete in current database\n/db/games.gdb");
}

} // namespace database_test

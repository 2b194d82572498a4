#include "database/DatabaseImport.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "engine/ReportLog.h"
#include "game/GameHeader.h"
#include "game/TextBatchReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace database_test {

namespace {

// A plain game from the initial setup: random safe moves, named players, a date and no event number.
CGameFile PlainGame(uint32_t seed, int plies = 12) {
    std::mt19937 random(seed);
    CGameFile file;
    auto position = PositionAt(INITIAL_BOARD, SIDE_RED);
    for (int ply = 0; ply < plies; ++ply) {
        const std::vector<MoveCode> moves = SafeMoves(*position);
        const MoveCode move = moves[random() % moves.size()];
        file.moves[file.moveCount++] = move;
        Play(*position, move);
    }
    file.header.name[1] = "Red" + std::to_string(seed);
    file.header.name[0] = "Black" + std::to_string(seed);
    file.header.date = PackDate(1999, 3, 10);
    return file;
}

std::string TextOf(const CGameFile &file) {
    return file.GetWxfText() + "\n\n";
}

struct ImportRun {
    ImportCounters counters;
    std::atomic<int> stop{0};
    std::vector<std::string> statuses;
    int result = 0;

    void Run(CGameDatabase &db, const fs::path &folder, bool subfolders, CReportLog *log = nullptr) {
        ImportOptions options;
        options.includeSubfolders = subfolders;
        options.log = log;
        options.logOn = log != nullptr;
        options.status = [this](const std::string &text) { statuses.push_back(text); };
        result = ConvertFolder(db, folder.string(), options, counters, stop);
    }
};

// The folder of the import tests: games in files of every kind, a game with an event year that conflicts
// with its date, a binary file named as a game file, a note, a sub-folder and links out of the folder.
struct ImportTree {
    ScratchFolder scratch;
    fs::path root = scratch.Path() / "import";
    fs::path outside = scratch.Path() / "outside";
    CGameFile conflict = PlainGame(3);

    ImportTree() {
        fs::create_directories(root / "sub");
        fs::create_directories(outside);
        conflict.header.event = "Cup";
        conflict.header.eventNumber = 1998;
        conflict.header.result = 3;
        WriteText(root / "a.ccf", TextOf(PlainGame(1)));
        WriteText(root / "multi.txt", TextOf(PlainGame(2)) + TextOf(conflict) + TextOf(PlainGame(4)));
        WriteText(root / "games.txt.bak", TextOf(PlainGame(5)));
        std::vector<uint8_t> junk(400);
        for (std::size_t i = 0; i < junk.size(); ++i)
            junk[i] = static_cast<uint8_t>(i * 7);
        WriteBytes(root / "junk.ccf", junk);
        WriteText(root / "readme.doc", TextOf(PlainGame(6)));
        WriteText(root / "dbnote.rtf", "note line");
        WriteText(root / "sub" / "b.wxf", TextOf(PlainGame(7)));
        WriteText(outside / "c.ccf", TextOf(PlainGame(8)));
        // Windows lets only some users make links: without them the links, never followed anyway, are missing.
        std::error_code noLinks;
        fs::create_directory_symlink(outside, root / "sub" / "link", noLinks);
        fs::create_symlink(outside / "c.ccf", root / "linked.ccf", noLinks);
    }
};

TEST(DatabaseImport, FolderCounts) {
    for (bool subfolders : {false, true}) {
        ImportTree tree;
        CGameDatabase db;
        db.SetPath(tree.scratch.File("games.gdb"));
        ImportRun run;
        run.Run(db, tree.root, subfolders);
        EXPECT_EQ(run.result, 1);
        const ImportCounters &c = run.counters;
        EXPECT_EQ(c.filesSeen, subfolders ? 5 : 4) << subfolders;
        EXPECT_EQ(c.gamesSeen, subfolders ? 6 : 5) << subfolders;
        // The game whose event year conflicts with its date, and junk.ccf, which is no game file.
        EXPECT_EQ(c.gamesWithErrors, 2) << subfolders;
        EXPECT_EQ(c.filesSkipped, 1) << subfolders;
        EXPECT_EQ(c.gamesAdded, subfolders ? 5 : 4) << subfolders;
        ASSERT_FALSE(run.statuses.empty());
        EXPECT_EQ(run.statuses.back().rfind("Total file: ", 0), 0u) << run.statuses.back();
        // The closing text keeps the games read, as the running text showed them.
        EXPECT_NE(run.statuses.back().find(subfolders ? "\tTotal games:      6\t" : "\tTotal games:      5\t"),
                  std::string::npos)
            << run.statuses.back();
        EXPECT_NE(run.statuses.back().find("All error games are reported in log.txt"), std::string::npos);
        EXPECT_NE(run.statuses.back().find("\nERROR: File skipped: " + (tree.root / "junk.ccf").string() +
                                           ": The file holds no text games."),
                  std::string::npos)
            << run.statuses.back();

        CGameDatabase reopened;
        reopened.SetPath(tree.scratch.File("games.gdb"));
        ASSERT_EQ(reopened.Open(), 1) << reopened.GetLastError();
        EXPECT_EQ(reopened.ReadNote(), "\nnote line");
        ASSERT_EQ(reopened.GetGameCount(), c.gamesAdded + 1);
        CGameFile read;
        ASSERT_EQ(reopened.ReadGame(1, read), 1);
        ExpectSameGame(PlainGame(1), read, "a.ccf");
    }
}

TEST(DatabaseImport, NoteOnlyIntoAnEmptyDatabaseAndDuplicatesDiscarded) {
    ImportTree tree;
    CGameDatabase db;
    db.SetPath(tree.scratch.File("games.gdb"));
    ImportRun first, second;
    first.Run(db, tree.root, false);
    second.Run(db, tree.root, false);
    EXPECT_EQ(second.counters.gamesAdded, 0);
    // Duplicates are no errors: the second run has the first run's errors only, and counts the duplicates.
    EXPECT_EQ(second.counters.gamesWithErrors, first.counters.gamesWithErrors);
    EXPECT_EQ(second.statuses.back().find("could not be stored"), std::string::npos) << second.statuses.back();
    EXPECT_NE(second.statuses.back().find("\nDuplicates discarded: " + std::to_string(first.counters.gamesAdded)),
              std::string::npos)
        << second.statuses.back();
    EXPECT_EQ(db.GetGameCount(), first.counters.gamesAdded + 1);
    const int notes = static_cast<int>(std::count_if(db.games.entries.begin(), db.games.entries.end(),
                                                     [](const GameIndexEntry &e) { return e.IsNote(); }));
    EXPECT_EQ(notes, 1);
}

// Whether the database is empty, and so takes the folder's note, is decided under the import's lock: an import by
// a program that read the database while it was empty, after another import filled it, adds no second note.
TEST(DatabaseImport, NoteOnlyIntoADatabaseEmptyWhenLocked) {
    ImportTree tree;
    const std::string path = tree.scratch.File("games.gdb");
    CGameDatabase late;
    late.SetPath(path);
    ASSERT_EQ(late.Create(), 1);
    ASSERT_EQ(late.Open(), 1);
    ASSERT_EQ(late.GetGameCount(), 0);
    CGameDatabase first;
    first.SetPath(path);
    ImportRun filled, again;
    filled.Run(first, tree.root, false);
    ASSERT_GT(filled.counters.gamesAdded, 0);
    again.Run(late, tree.root, false);
    EXPECT_EQ(again.counters.gamesAdded, 0);
    CGameDatabase files;
    files.SetPath(path);
    ASSERT_EQ(files.Open(), 1);
    EXPECT_EQ(std::count_if(files.games.entries.begin(), files.games.entries.end(),
                            [](const GameIndexEntry &e) { return e.IsNote(); }),
              1);
    EXPECT_EQ(files.GetGameCount(), filled.counters.gamesAdded + 1);
}

// An import that ends by an exception leaves its database unlocked, with the games it took saved.
TEST(DatabaseImport, AnExceptionEndsTheBatch) {
    ImportTree tree;
    const std::string path = tree.scratch.File("games.gdb");
    CGameDatabase db;
    db.SetPath(path);
    ImportOptions options;
    int statuses = 0;
    options.status = [&](const std::string &) {
        if (++statuses == 2) throw std::runtime_error("the window is gone");
    };
    ImportCounters counters;
    std::atomic<int> stop{0};
    EXPECT_THROW(ImportFolder(db, tree.root.string(), options, counters, stop), std::runtime_error);
    CGameDatabase other;
    other.SetPath(path);
    ASSERT_EQ(AddGameFileToDatabase(other, RandomGameFile(300), 0), 1) << other.GetLastError();
    ASSERT_EQ(other.Reload(), 1);
    EXPECT_GE(other.GetGameCount(), 3) << "the note, the game stored before the exception and the other one";
    ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(301), 0), 1) << db.GetLastError();
}

// A database whose games index cannot be read takes no games and says why; its files stay as they were.
TEST(DatabaseImport, DamagedDatabaseTakesNothing) {
    ImportTree tree;
    const std::string path = tree.scratch.File("games.gdb");
    WriteText(CGameDatabase::IndexPath(path, 1), "not an index");
    CGameDatabase db;
    db.SetPath(path);
    ImportRun run;
    run.Run(db, tree.root, false);
    EXPECT_EQ(run.counters.gamesAdded, 0);
    EXPECT_NE(run.statuses.back().find("\nERROR: "), std::string::npos) << run.statuses.back();
    const std::vector<uint8_t> bytes = FileBytes(CGameDatabase::IndexPath(path, 1));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "not an index");
    EXPECT_FALSE(fs::exists(path));
}

TEST(DatabaseImport, ErrorReportGoesToTheLog) {
    ImportTree tree;
    CGameDatabase db;
    db.SetPath(tree.scratch.File("games.gdb"));
    CReportLog log(tree.scratch.Path() / "log.txt", [] { return std::time_t(0); });
    ImportRun run;
    run.Run(db, tree.root, false, &log);
    const std::vector<uint8_t> bytes = FileBytes(tree.scratch.Path() / "log.txt");
    const std::string text(bytes.begin(), bytes.end());
    const std::string expected = "ERROR: EVENT's YEAR IN CONFLICT WITH GAME's DATE\n\tFile:\t\t" +
                                 (tree.root / "multi.txt").string() +
                                 "\n\tGame order:\t2\n\tRed3(W)Black3, Cup, 10-03-1999)";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    const std::string skipped =
        "ERROR: FILE SKIPPED: The file holds no text games.\n\tFile:\t\t" + (tree.root / "junk.ccf").string();
    EXPECT_NE(text.find(skipped), std::string::npos) << text;
}

// Every file that is not read counts as an error, and the totals say which file and why.
TEST(DatabaseImport, SkippedFilesAreErrorsWithTheirReason) {
    const struct {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"empty.hlv", "", "The file holds no game."},
        {"short.txt", "START{", "The file holds no text games."},
        {"text.hlv", "  \n  \n  \n", MSG_NO_GAME_IN_TEXT},
        {"binary.wxf", std::string(40, '\x02'), "The file holds no text games."},
    };
    for (const auto &c : cases) {
        ScratchFolder scratch;
        const fs::path folder = scratch.Path() / "in";
        fs::create_directories(folder);
        WriteText(folder / c.name, c.bytes);
        WriteText(folder / "z.ccf", TextOf(PlainGame(9)));
        CGameDatabase db;
        db.SetPath(scratch.File("games.gdb"));
        ImportRun run;
        run.Run(db, folder, false);
        EXPECT_EQ(run.counters.filesSeen, 2) << c.name;
        EXPECT_EQ(run.counters.gamesWithErrors, 1) << c.name;
        EXPECT_EQ(run.counters.gamesAdded, 1) << c.name;
        const std::string expected = "\nERROR: File skipped: " + (folder / c.name).string() + ": " + c.reason;
        EXPECT_NE(run.statuses.back().find(expected), std::string::npos) << run.statuses.back();
    }
}

TEST(DatabaseImport, EventYearRule) {
    const struct {
        int eventNumber;
        int year, month;
        bool accepted;
    } cases[] = {
        {1998, 1998, 6, true},  {1998, 1999, 2, true},   {1998, 1999, 1, true},
        {1998, 1999, 3, false}, {1998, 1997, 12, false}, {0, 1999, 3, true},
    };
    for (const auto &c : cases) {
        CGameHeader header;
        header.eventNumber = c.eventNumber;
        header.date = PackDate(c.year, c.month, 10);
        EXPECT_EQ(IsEventYearConsistent(header), c.accepted) << c.eventNumber << " " << c.year << "-" << c.month;
    }
    CGameHeader undated;
    undated.eventNumber = 1998;
    undated.date = 0;
    EXPECT_TRUE(IsEventYearConsistent(undated));
}

TEST(DatabaseImport, StopBetweenGames) {
    ImportTree tree;
    CGameDatabase db;
    db.SetPath(tree.scratch.File("games.gdb"));
    ImportCounters counters;
    std::atomic<int> stop{0};
    ImportOptions options;
    options.status = [&](const std::string &) { stop = 1; };
    ImportFolder(db, tree.root.string(), options, counters, stop);
    EXPECT_EQ(counters.gamesSeen, 1);
    EXPECT_TRUE(counters.stopped);
    EXPECT_NE(ImportTotalsText(counters).find("\nStopped by Cancel"), std::string::npos);
    ImportCounters whole;
    std::atomic<int> never{0};
    ImportFolder(db, tree.root.string(), {}, whole, never);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(ImportTotalsText(whole).find("Stopped"), std::string::npos);
}

TEST(DatabaseImport, ElapsedTime) {
    EXPECT_EQ(FormatElapsed(0), "00:00:00");
    EXPECT_EQ(FormatElapsed(3725), "01:02:05");
    EXPECT_EQ(FormatElapsed(100 * 3600), "100:00:00");
}

// A database with the given games, red and black named as given.
void FillDatabase(CGameDatabase &db, const std::vector<std::pair<std::string, std::string>> &players, int result) {
    uint32_t seed = 50;
    for (const auto &[red, black] : players) {
        CGameFile file = PlainGame(seed++);
        file.header.name = {black, red};
        file.header.result = result;
        ASSERT_EQ(AddGameFileToDatabase(db, file, 0), 1) << db.GetLastError();
    }
}

TEST(DatabaseExport, FileNamesByNumberAndByPlayers) {
    ScratchFolder scratch;
    CGameDatabase db;
    db.SetPath(scratch.File("games.gdb"));
    ASSERT_EQ(db.WriteNote("note"), 1);
    FillDatabase(db, {{"Li", "Wang"}, {"Li", "Wang"}, {"../../evil", "a/b:c*?"}, {"", " .."}}, 3);
    const fs::path out = scratch.Path() / "out";
    fs::create_directories(out);
    ExportNames names;
    EXPECT_EQ(ExportGame(db, 0, out, -1, names), 0); // the note
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(ExportGame(db, i, out, -1, names), 1) << i;
    EXPECT_EQ(ExportGame(db, 5, out, -1, names), 0);
    EXPECT_EQ(FolderNames(out), (std::vector<std::string>{".._.._evil[W]a_b_c__.ccf", "First player[W]NoName.ccf",
                                                          "Li[W]Wang (2).ccf", "Li[W]Wang.ccf"}));
    EXPECT_EQ(FolderNames(scratch.Path()).size(), 4u + 1 + 4); // nothing written outside the folder
    ExportNames numbered;
    EXPECT_EQ(ExportGame(db, 1, out, 254, numbered), 1);
    const std::vector<uint8_t> text = FileBytes(out / "254.ccf");
    EXPECT_EQ(std::string(text.begin(), text.end()), GetDatabaseGameText(db, 1));
    EXPECT_EQ(std::string(text.begin(), text.end()).rfind("FORMAT\tWXF\n", 0), 0u);
}

// "Convert to" works on a database object of its own, which has read nothing yet: the names still come from
// the games' players.
TEST(DatabaseExport, ByPlayersFromADatabaseJustOpened) {
    ScratchFolder scratch;
    {
        CGameDatabase db;
        db.SetPath(scratch.File("games.gdb"));
        FillDatabase(db, {{"Li", "Wang"}, {"Zhao", "Qian"}}, 5);
    }
    CGameDatabase db;
    db.SetPath(scratch.File("games.gdb"));
    const fs::path out = scratch.Path() / "out";
    fs::create_directories(out);
    ExportOptions options;
    options.from = 1, options.to = 2, options.toFiles = true, options.namesByPlayers = true;
    options.folder = out.string();
    std::atomic<int> stop{0};
    EXPECT_EQ(ExportDatabase(db, options, stop, nullptr), 2);
    EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"Li[L]Wang.ccf", "Zhao[L]Qian.ccf"}));
}

TEST(DatabaseExport, ResultWords) {
    const char *words[] = {"vs", "vs", "D", "W", "W", "L", "L"};
    for (int result = 0; result < 7; ++result) {
        ScratchFolder scratch;
        CGameDatabase db;
        db.SetPath(scratch.File("games.gdb"));
        FillDatabase(db, {{"Li", "Wang"}}, result);
        ExportNames names;
        ASSERT_EQ(ExportGame(db, 0, scratch.Path(), -1, names), 1);
        EXPECT_TRUE(fs::exists(scratch.Path() / ("Li[" + std::string(words[result]) + "]Wang.ccf"))) << result;
    }
}

// Games exported as one text database (larger than the import's reading window) import back into a new
// database: the same count and the same games, in order.
TEST(DatabaseRoundTrip, TextDatabaseExportImportsBack) {
    ScratchFolder scratch;
    CGameDatabase source;
    source.SetPath(scratch.File("source.gdb"));
    source.BeginBatch();
    for (uint32_t seed = 1000; source.GetGameCount() < 1000; ++seed) {
        CGameFile game = RandomGameFile(seed, 120);
        game.header.eventNumber = 0; // no event year that the import would find in conflict with the date
        // Only games whose text reads back cleanly on its own (the text reader's concern, not this test's).
        CGameFile alone;
        if (alone.ParseText(game.GetWxfText(), 0, false) != 1 || alone.errorCount != 0) continue;
        ASSERT_EQ(AddGameFileToDatabase(source, game, 0), 1) << seed;
    }
    ASSERT_EQ(source.EndBatch(), 1);
    const fs::path folder = scratch.Path() / "text";
    fs::create_directories(folder);
    ExportOptions options;
    options.from = 1, options.to = source.GetGameCount(), options.textFile = (folder / "all.txt").string();
    std::atomic<int> stop{0};
    ASSERT_EQ(ExportDatabase(source, options, stop, nullptr), 1000);
    ASSERT_GT(fs::file_size(folder / "all.txt"), CTextBatchReader::DEFAULT_CHUNK);

    CGameDatabase target;
    target.SetPath(scratch.File("target.gdb"));
    ImportRun run;
    run.Run(target, folder, false);
    EXPECT_EQ(run.counters.gamesWithErrors, 0) << run.statuses.back();
    EXPECT_EQ(run.counters.gamesAdded, 1000) << run.statuses.back();
    CGameDatabase reopened;
    reopened.SetPath(target.GetPath());
    ASSERT_EQ(reopened.Open(), 1) << reopened.GetLastError();
    ASSERT_EQ(reopened.GetGameCount(), 1000);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(GetDatabaseGameText(reopened, i), GetDatabaseGameText(source, i)) << "game " << i + 1;
        ASSERT_EQ(reopened.GetPlayerName(reopened.games.entries[i].redId),
                  source.GetPlayerName(source.games.entries[i].redId));
    }
}

// Every game of the master corpus goes into a database and reads back equal from another object.
TEST(DatabaseRoundTrip, MasterGames) {
    std::string why;
    const std::vector<CGameFile> games = CorpusGameFiles(why);
    ASSERT_FALSE(games.empty()) << why;
    ScratchFolder scratch;
    {
        CGameDatabase db;
        db.SetPath(scratch.File("master.gdb"));
        db.BeginBatch();
        for (const CGameFile &game : games)
            ASSERT_EQ(AddGameFileToDatabase(db, game, 0), 1) << db.GetLastError();
        ASSERT_EQ(db.EndBatch(), 1) << db.GetLastError();
    }
    CGameDatabase db;
    db.SetPath(scratch.File("master.gdb"));
    ASSERT_EQ(db.Open(), 1) << db.GetLastError();
    ASSERT_EQ(db.GetGameCount(), static_cast<int>(games.size()));
    for (std::size_t i = 0; i < games.size(); ++i) {
        CGameFile read;
        ASSERT_EQ(db.ReadGame(static_cast<int>(i), read), 1) << "game " << i + 1 << ": " << db.GetLastError();
        ExpectSameGame(games[i], read, "master game " + std::to_string(i + 1));
        if (HasFatalFailure()) return;
        EXPECT_EQ(db.GetPlayerName(db.games.entries[i].redId), games[i].header.name[1]);
    }
}

// The files that "Convert from" and Merge write, pinned byte for byte: a change to how they work (their memory,
// their speed) must not change what they store. Two text files of 2,600 games with a name for every few games
// (some spelled in other cases) and 600 games given twice, imported with duplicates discarded, the run saving
// between games; then the result merged into the import of the first file alone.
TEST(DatabaseRoundTrip, ConvertAndMergeWriteTheSameFiles) {
    constexpr int GAMES = 2600;
    constexpr int UNIQUE = 2000;
    const auto game = [](int k) {
        const int g = k % UNIQUE;
        CGameFile file = PlainGame(uint32_t(g), 6 + g % 7);
        file.header.name[1] = (g % 5 == 0 ? "PLAYER " : "Player ") + std::to_string(g * 7919 % 370);
        file.header.name[0] = "Player " + std::to_string((g * 7919 + 1) % 370);
        if (g % 11 != 0) file.header.event = (g % 3 == 0 ? "open " : "Open ") + std::to_string(g % 290);
        file.header.result = g % 4;
        file.header.date = PackDate(1980 + g % 40, 1 + g % 12, 1 + g % 28);
        return file;
    };
    ScratchFolder scratch;
    const fs::path both = scratch.Path() / "both";
    const fs::path first = scratch.Path() / "first";
    fs::create_directories(both);
    fs::create_directories(first);
    std::string a, b;
    for (int k = 0; k < GAMES; ++k)
        (k < GAMES / 2 ? a : b) += TextOf(game(k));
    WriteText(both / "a.txt", a);
    WriteText(both / "b.txt", b);
    WriteText(first / "a.txt", a);

    // FNV-1a of each of the four files.
    const auto hashes = [](const std::string &path) {
        std::vector<uint64_t> result;
        for (int n = 0; n < 4; ++n) {
            uint64_t hash = 0xCBF29CE484222325ull;
            for (uint8_t byte : FileBytes(n == 0 ? path : CGameDatabase::IndexPath(path, n)))
                hash = (hash ^ byte) * 0x100000001B3ull;
            result.push_back(hash);
        }
        return result;
    };
    CGameDatabase converted;
    converted.SetPath(scratch.File("converted.gdb"));
    ImportRun run;
    run.Run(converted, both, false);
    ASSERT_EQ(run.counters.gamesAdded, UNIQUE) << run.statuses.back();
    EXPECT_EQ(run.counters.gamesDuplicate, GAMES - UNIQUE);
    EXPECT_EQ(hashes(converted.GetPath()), (std::vector<uint64_t>{2976404405700281129ull, 9997776929206227509ull,
                                                                  3988540847300790256ull, 17780062269452832569ull}));

    CGameDatabase merged;
    merged.SetPath(scratch.File("merged.gdb"));
    ImportRun firstRun;
    firstRun.Run(merged, first, false);
    ASSERT_EQ(firstRun.counters.gamesAdded, GAMES / 2);
    std::atomic<int> stop{0};
    EXPECT_EQ(MergeDatabase(merged, converted.GetPath(), true, stop, nullptr), UNIQUE - GAMES / 2);
    EXPECT_EQ(hashes(merged.GetPath()), (std::vector<uint64_t>{8706278746769932702ull, 9997776929206227509ull,
                                                               3988540847300790256ull, 17780062269452832569ull}));
}

} // namespace

} // namespace database_test

// A game database never loses or mixes up stored games: damaged indexes are refused, failed saves leave
// memory and files agreeing, a kill during a batch loses only its last games, and what is stored can be read.
#include "database/GameDatabase.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseTools.h"
#include "database/GameRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace database_test {

namespace {

struct SampleDatabase {
    ScratchFolder folder;
    std::string path = folder.File("games.gdb");
    CGameDatabase db;

    explicit SampleDatabase(int games = 0) {
        db.SetPath(path);
        for (int k = 0; k < games; ++k)
            EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(300 + k), 0), 1) << db.GetLastError();
    }
    std::string Index(int n) const { return CGameDatabase::IndexPath(path, n); }
    std::unique_ptr<CGameDatabase> Reopen() const {
        auto other = std::make_unique<CGameDatabase>();
        other->SetPath(path);
        return other;
    }
    // The bytes of the four files.
    std::vector<std::vector<uint8_t>> Files() const {
        return {FileBytes(path), FileBytes(Index(1)), FileBytes(Index(2)), FileBytes(Index(3))};
    }
    // A file that can no longer be replaced: a folder stands in its place (the tests may run as root, for
    // whom a read-only file is still writable).
    void Block(const std::string &file) const {
        fs::rename(file, file + ".kept");
        fs::create_directories(fs::path(file) / "inside");
    }
    // A file in the place of the data file that holds no database: every write into it fails.
    void Spoil(const std::string &file) const {
        fs::rename(file, file + ".kept");
        WriteText(file, "not a game database");
    }
    void Unblock(const std::string &file) const {
        fs::remove_all(file);
        fs::rename(file + ".kept", file);
    }
};

CGameFile GameWithEvent(uint32_t seed) {
    CGameFile file = RandomGameFile(seed);
    file.header.event = "Event " + std::to_string(seed);
    file.header.name = {"Black " + std::to_string(seed), "Red " + std::to_string(seed)};
    return file;
}

// An index file that is empty or missing while the others hold what it must list has lost its contents:
// the database does not open and is not written (the next add would orphan every record or rename every
// player). A new database's empty indexes are fine.
TEST(DatabaseSafety, EmptyOrMissingIndexBesideStoredGamesIsAnError) {
    const struct {
        const char *name;
        int index;
        bool remove;
    } cases[] = {
        {"games index emptied", 1, false}, {"games index missing", 1, true},   {"players index emptied", 2, false},
        {"players index missing", 2, true}, {"events index emptied", 3, false}, {"events index missing", 3, true},
    };
    for (const auto &c : cases) {
        SampleDatabase d;
        for (uint32_t k = 0; k < 3; ++k)
            ASSERT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(k), 0), 1);
        if (c.remove)
            fs::remove(d.Index(c.index));
        else
            fs::resize_file(d.Index(c.index), 0);
        const auto before = d.Files();
        auto db = d.Reopen();
        EXPECT_EQ(db->Open(), 0) << c.name;
        EXPECT_NE(db->GetLastError().find("restored"), std::string::npos) << c.name << ": " << db->GetLastError();
        EXPECT_EQ(AddGameFileToDatabase(*db, GameWithEvent(9), 0), 0) << c.name;
        EXPECT_EQ(db->WriteNote("note"), 0) << c.name;
        EXPECT_EQ(d.Files(), before) << c.name;
    }
    SampleDatabase fresh;
    ASSERT_EQ(fresh.db.Create(), 1);
    auto db = fresh.Reopen();
    EXPECT_EQ(db->Open(), 1) << db->GetLastError();
    EXPECT_EQ(AddGameFileToDatabase(*db, GameWithEvent(1), 0), 1) << db->GetLastError();
}

// A count that disagrees with the index file's length is an error (a count one too low would drop the last
// game for good at the next save), and an entry whose check words are not its record's reads no game.
TEST(DatabaseSafety, CountsAgainstLengthsAndCheckWordsAgainstRecords) {
    const auto patch = [](const std::string &file, std::size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = FileBytes(file);
        bytes.at(at) = value;
        WriteBytes(file, bytes);
    };
    for (int index : {1, 2, 3}) {
        SampleDatabase d;
        for (uint32_t k = 0; k < 3; ++k)
            ASSERT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(k), 0), 1);
        patch(d.Index(index), 4, 2); // 3 entries stored, 2 counted
        const auto before = d.Files();
        auto db = d.Reopen();
        EXPECT_EQ(db->Open(), 0) << index;
        EXPECT_NE(db->GetLastError().find("disagrees"), std::string::npos) << db->GetLastError();
        EXPECT_EQ(AddGameFileToDatabase(*db, GameWithEvent(9), 0), 0);
        EXPECT_EQ(d.Files(), before);
    }

    SampleDatabase d(3);
    const int32_t second = d.db.games.entries[1].recordId;
    patch(d.Index(1), 8 + 37 * 0 + 16, uint8_t(second)); // game 1 now names game 2's record
    auto db = d.Reopen();
    ASSERT_EQ(db->Open(), 1);
    CGameFile read;
    EXPECT_EQ(db->ReadGame(0, read), 0);
    EXPECT_NE(db->GetLastError().find("not its own"), std::string::npos) << db->GetLastError();
    EXPECT_EQ(read.moveCount, 0);
    EXPECT_EQ(db->ReadGame(1, read), 1) << db->GetLastError();
    CGameDatabase copy;
    copy.SetPath(d.folder.File("copy.gdb"));
    EXPECT_EQ(copy.CopyGameFrom(*db, 0, 0), 0);
    EXPECT_EQ(copy.CopyGameFrom(*db, 1, 0), 1) << copy.GetLastError();
}

// A save that fails takes back what it would have stored: the game is not added, no new player or event
// stays in the files, and a later save does not write it after all.
TEST(DatabaseSafety, FailedSaveLeavesMemoryAndFilesAgreeing) {
    SampleDatabase d;
    ASSERT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(1), 0), 1);
    const auto before = d.Files();
    // The save fails inside the change: a batch holds the lock, so the blocked file is not read again first.
    d.db.BeginBatch();
    d.Block(d.Index(1));
    EXPECT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(2), 0), 1);
    EXPECT_EQ(d.db.EndBatch(), 0);
    EXPECT_FALSE(d.db.LastAddWasDuplicate());
    EXPECT_FALSE(d.db.GetLastError().empty());
    EXPECT_EQ(d.db.GetGameCount(), 1);
    EXPECT_EQ(d.db.players.Count(), 2);
    EXPECT_EQ(d.db.events.Count(), 1);
    // A single game: the same.
    EXPECT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(2), 0), 0);
    EXPECT_FALSE(d.db.GetLastError().empty());
    EXPECT_EQ(d.db.GetGameCount(), 1);
    EXPECT_EQ(d.db.players.Count(), 2);
    EXPECT_EQ(d.db.events.Count(), 1);
    d.Unblock(d.Index(1));
    EXPECT_EQ(FileBytes(d.Index(2)), before[2]);
    EXPECT_EQ(FileBytes(d.Index(3)), before[3]);
    ASSERT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(3), 0), 1);
    auto db = d.Reopen();
    ASSERT_EQ(db->Open(), 1);
    EXPECT_EQ(db->GetGameCount(), 2);
    EXPECT_EQ(db->events.Count(), 2);

    // In a batch: the games since the last save go, their records are freed for the next game.
    d.db.BeginBatch();
    const int32_t firstNew = [&] {
        EXPECT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(4), 0), 1);
        return d.db.games.entries.back().recordId;
    }();
    EXPECT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(5), 0), 1);
    d.Block(d.Index(1));
    EXPECT_EQ(d.db.EndBatch(), 0);
    EXPECT_EQ(d.db.GetGameCount(), 2);
    EXPECT_EQ(d.db.EndBatch(), 1);
    d.Unblock(d.Index(1));
    ASSERT_EQ(AddGameFileToDatabase(d.db, GameWithEvent(6), 0), 1);
    EXPECT_EQ(d.db.games.entries.back().recordId, firstNew);
    db = d.Reopen();
    ASSERT_EQ(db->Open(), 1);
    EXPECT_EQ(db->GetGameCount(), 3);
    EXPECT_EQ(db->players.Count(), 6);
}

// A purge whose games index cannot be saved leaves every entry where it was, the marked ones (first, last, two
// side by side) among them, and the next purge removes them.
TEST(DatabaseSafety, PurgeThatCannotSaveKeepsEveryEntryInItsPlace) {
    SampleDatabase d(8);
    for (int i : {0, 3, 4, 7})
        ASSERT_EQ(d.db.SetMarked(i, true), 1);
    const auto entries = [&] {
        std::vector<std::pair<int32_t, bool>> held;
        for (const GameIndexEntry &entry : d.db.games.entries)
            held.emplace_back(entry.recordId, entry.IsMarked());
        return held;
    };
    const auto before = entries();
    d.db.BeginBatch();
    d.Block(d.Index(1));
    EXPECT_EQ(d.db.PurgeMarkedGames(), 0);
    EXPECT_FALSE(d.db.GetLastError().empty());
    EXPECT_EQ(entries(), before);
    d.Unblock(d.Index(1));
    d.db.EndBatch();
    EXPECT_EQ(d.db.PurgeMarkedGames(), 4) << d.db.GetLastError();
    auto db = d.Reopen();
    ASSERT_EQ(db->Open(), 1);
    ASSERT_EQ(db->GetGameCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(db->games.entries[std::size_t(i)].recordId, before[std::size_t(i < 2 ? i + 1 : i + 3)].first);
}

// A folder import whose games cannot be stored reports them as such, not as duplicates or as added.
TEST(DatabaseSafety, ImportCountsGamesThatCannotBeStored) {
    ScratchFolder games;
    std::string text;
    for (uint32_t k = 0; k < 4; ++k)
        text += GameWithEvent(k).GetWxfText() + "\n\n";
    WriteText(games.Path() / "games.txt", text);

    SampleDatabase d(1);
    ImportCounters counters;
    std::atomic<int> stop{0};
    std::string status;
    ImportOptions options;
    options.status = [&](const std::string &line) { status = line; };
    // A folder in the data file's place: the import cannot lock the database and takes nothing.
    d.Block(d.path);
    ConvertFolder(*d.Reopen(), games.Path().string(), options, counters, stop);
    EXPECT_EQ(counters.gamesSeen, 0);
    EXPECT_EQ(counters.gamesAdded, 0);
    EXPECT_NE(status.find("cannot be changed"), std::string::npos) << status;
    d.Unblock(d.path);

    d.Spoil(d.path);
    auto db = d.Reopen();
    ConvertFolder(*db, games.Path().string(), options, counters, stop);
    const int storable = counters.gamesSeen - counters.gamesWithErrors;
    ASSERT_GT(storable, 0);
    EXPECT_EQ(counters.gamesAdded, 0);
    EXPECT_EQ(counters.gamesDuplicate, 0);
    EXPECT_EQ(counters.gamesNotStored, storable);
    EXPECT_NE(status.find("ERROR: " + std::to_string(storable) + " games could not be stored"), std::string::npos)
        << status;
    d.Unblock(d.path);

    // The same games again into a sound database: added, then duplicates.
    auto sound = d.Reopen();
    ConvertFolder(*sound, games.Path().string(), options, counters, stop);
    EXPECT_EQ(counters.gamesAdded, storable);
    ConvertFolder(*sound, games.Path().string(), options, counters, stop);
    EXPECT_EQ(counters.gamesAdded, 0);
    EXPECT_EQ(counters.gamesDuplicate, storable);
    EXPECT_EQ(counters.gamesNotStored, 0);
    EXPECT_EQ(status.find("could not be stored"), std::string::npos) << status;
}

// A batch saves every few games: a kill (no EndBatch) loses only the games since the last save, and leaves no
// record of them in the data file's directory (their slots are free again).
TEST(DatabaseSafety, KillDuringBatchLosesOnlyTheLastGames) {
    {
        SampleDatabase d;
        d.db.BeginBatch();
        const int interval = d.db.BatchSaveInterval();
        // Enough games for saves inside the batch.
        const int GAMES = 2 * interval + interval / 2;
        for (int k = 0; k < GAMES; ++k)
            ASSERT_EQ(AddGameFileToDatabase(d.db, RandomGameFile(500 + k, 20), 0), 1);
        auto db = d.Reopen();
        ASSERT_EQ(db->Open(), 1) << db->GetLastError();
        EXPECT_GT(db->GetGameCount(), GAMES - interval);
        EXPECT_LT(db->GetGameCount(), GAMES);
        EXPECT_EQ(db->data.RecordIds().size(), std::size_t(db->GetGameCount()));
        for (int i = 0; i < db->GetGameCount(); ++i) {
            CGameFile read;
            EXPECT_EQ(db->ReadGame(i, read), 1) << db->GetLastError();
        }
        EXPECT_EQ(d.db.EndBatch(), 1);
        db = d.Reopen();
        ASSERT_EQ(db->Open(), 1);
        EXPECT_EQ(db->GetGameCount(), GAMES);
    }
}

// What the reader cannot read whole is not stored: a move from an empty square, more moves than a game
// holds, a start board that is no position.
TEST(DatabaseSafety, RecordsTheReaderRefusesAreNotStored) {
    CGameFile file;
    file.moves[0] = MakeMoveCode(64, 67); // red cannon b2-e2
    file.moves[1] = MakeMoveCode(1, 20);  // black knight b9-c7
    file.moveCount = 2;
    EncodedGame encoded;
    std::string error;
    ASSERT_TRUE(EncodeGameFile(file, encoded, error)) << error;
    const std::size_t firstMove = encoded.bytes.size() - 2 - 4;
    struct Case {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> damage;
    };
    const std::vector<Case> cases = {
        {"move from an empty square", [&](auto &b) { b[firstMove + 1] = 40; }},
        {"moves past the game's end",
         [&](auto &b) {
             std::vector<uint8_t> more;
             for (int k = 0; k < 250; ++k) // knights out and back, 1000 plies
                 more.insert(more.end(), {65, 82, 1, 20, 82, 65, 20, 1});
             b.insert(b.end() - 2, more.begin(), more.end());
         }},
        {"cut inside a move", [&](auto &b) { b.erase(b.begin() + std::ptrdiff_t(firstMove) + 1, b.end()); }},
    };
    SampleDatabase d(1);
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = encoded.bytes;
        c.damage(bytes);
        EXPECT_EQ(d.db.AddGame(bytes.data(), bytes.size(), -1, 0, 0, -1), 0) << c.name;
        EXPECT_NE(d.db.GetLastError().find("cannot be stored"), std::string::npos) << d.db.GetLastError();
        EXPECT_EQ(d.db.GetGameCount(), 1) << c.name;
    }
    EXPECT_EQ(d.db.AddGame(encoded.bytes.data(), encoded.bytes.size(), -1, 0, 0, -1), 1) << d.db.GetLastError();
}

TEST(DatabaseSafety, MergeRefusesTheDatabaseItself) {
    SampleDatabase d(3);
    std::atomic<int> stop{0};
    std::string status;
    EXPECT_EQ(MergeDatabase(d.db, d.path, false, stop, [&](const std::string &line) { status = line; }), 0);
    EXPECT_EQ(status, "ERROR: You should select other database!\n");
    EXPECT_EQ(d.db.GetGameCount(), 3);
    EXPECT_EQ(d.Reopen()->Open(), 1);
}

// Index files are named from the file name's first dot, as other programs name them; two data files whose
// names share that base ("games.gdb", "games.old.gdb") share index files, so neither is changed or created.
TEST(DatabaseSafety, DataFilesSharingIndexFilesAreReadButNotChanged) {
    SampleDatabase d(2);
    fs::copy_file(d.path, d.folder.File("games.old.gdb"));
    const auto before = d.Files();
    for (const std::string &path : {d.path, d.folder.File("games.old.gdb")}) {
        CGameDatabase db;
        db.SetPath(path);
        EXPECT_EQ(db.Open(), 1) << path;
        CGameFile read;
        EXPECT_EQ(db.ReadGame(1, read), 1) << path;
        EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(9), 0), 0) << path;
        EXPECT_NE(db.GetLastError().find("shares its index files"), std::string::npos) << db.GetLastError();
    }
    CGameDatabase created;
    created.SetPath(d.folder.File("games.new.gdb"));
    EXPECT_EQ(created.Create(), 0);
    EXPECT_EQ(d.Files(), before);
    fs::remove(d.folder.File("games.old.gdb"));
    EXPECT_EQ(AddGameFileToDatabase(*d.Reopen(), RandomGameFile(9), 0), 1);
}

// The name lookups follow the lists as games are added and taken back again.
TEST(DatabaseSafety, NameLookupsFollowAddsAndTakeBacks) {
    CPlayerIndexFile players;
    EXPECT_EQ(players.FindOrAdd("Li Wei", "", 0, 0), 0);
    EXPECT_EQ(players.FindOrAdd("Wang", "", 0, 0), 1);
    EXPECT_EQ(players.FindOrAdd("Li Wei", "Shanghai", 0, 0), 0);
    players.entries.resize(1);
    EXPECT_EQ(players.FindOrAdd("Zhao", "", 0, 0), 1);
    EXPECT_EQ(players.FindOrAdd("WANG", "", 0, 0), 2);
    EXPECT_EQ(players.FindOrAdd("li wei", "", 0, 0), 0);
    CEventIndexFile events;
    EXPECT_EQ(events.FindOrAdd("Cup", "", 1998, 0, 0), 0);
    EXPECT_EQ(events.FindOrAdd("CUP", "", 1999, 0, 0), 1);
    EXPECT_EQ(events.entries[1].name, "Cup");
    events.entries.resize(1);
    EXPECT_EQ(events.FindOrAdd("cup", "", 1999, 0, 0), 1);
    EXPECT_EQ(events.FindOrAdd("cup", "", 1998, 0, 0), 0);
}

// A database is new only when none of its files exists: one whose data file is missing beside index files that
// list games, or whose index is cut, is damaged, says why, and gets nothing written (no new data file).
TEST(DatabaseSafety, DamagedDatabaseSaysWhyAndGetsNothing) {
    const struct {
        const char *name;
        std::function<void(SampleDatabase &)> damage;
        const char *reason; // empty: the database can be changed
    } cases[] = {
        {"sound", [](SampleDatabase &) {}, ""},
        {"new", [](SampleDatabase &d) { fs::remove_all(d.folder.Path()), fs::create_directories(d.folder.Path()); },
         ""},
        {"no data file", [](SampleDatabase &d) { fs::remove(d.path); }, "data file is missing"},
        {"index cut", [](SampleDatabase &d) { fs::resize_file(d.Index(1), fs::file_size(d.Index(1)) - 10); },
         "damaged"},
        {"index lost", [](SampleDatabase &d) { fs::remove(d.Index(1)); }, "empty or missing"},
    };
    for (const auto &c : cases) {
        SampleDatabase d(2);
        c.damage(d);
        const bool existed = fs::exists(d.path);
        auto db = d.Reopen();
        const std::string reason = db->DamageReason();
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(reason, "") << c.name;
            EXPECT_EQ(AddGameFileToDatabase(*db, GameWithEvent(7), 0), 1) << c.name << ": " << db->GetLastError();
            continue;
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        const auto before = d.Files();
        EXPECT_EQ(AddGameFileToDatabase(*db, GameWithEvent(7), 0), 0) << c.name;
        EXPECT_FALSE(db->GetLastError().empty()) << c.name;
        EXPECT_EQ(d.Files(), before) << c.name;
        EXPECT_EQ(fs::exists(d.path), existed) << c.name;
    }
}

// A note file too large for a record is reported by the folder import; the games are imported all the same.
TEST(DatabaseSafety, ImportReportsANoteTooLargeToStore) {
    ScratchFolder games;
    WriteText(games.Path() / "games.txt", GameWithEvent(1).GetWxfText() + "\n\n");
    WriteText(games.Path() / "dbnote.rtf", std::string(60000, 'n'));
    SampleDatabase d;
    ImportCounters counters;
    std::atomic<int> stop{0};
    std::string status;
    ImportOptions options;
    options.status = [&](const std::string &line) { status = line; };
    ConvertFolder(d.db, games.Path().string(), options, counters, stop);
    EXPECT_EQ(counters.gamesAdded, 1);
    EXPECT_NE(status.find("dbnote.rtf"), std::string::npos) << status;
    EXPECT_NE(status.find("at most"), std::string::npos) << status;
    EXPECT_EQ(d.db.ReadNote(), "");
}

} // namespace

// A change that takes the lock removes the temporaries that replaces of the index files left when their program
// ended (written hours ago, held by no one), and nothing else: no other name, no folder or link of such a name,
// and not the temporary of a replace that is running (on a share whose locks do not keep other writers out).
TEST(DatabaseSafety, ChangeRemovesOnlyStaleIndexTemporaries) {
    SampleDatabase d(1);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {d.Index(1) + ".tmp123456-0", true},
        {d.Index(2) + ".tmp7-12", true},
        {d.Index(3) + ".tmp99-1", true},
        {d.Index(1) + ".tmp-0", false},
        {d.Index(1) + ".tmp12", false},
        {d.Index(2) + ".tmp1x-0", false},
        {d.Index(2) + ".tmp1-0.bak", false},
        {d.Index(3) + ".TMP1-0", false},
        {CGameDatabase::IndexPath(d.path, 4) + ".tmp1-0", false},
        {d.path + ".tmp1-0", false},
    };
    for (const auto &c : cases) {
        WriteText(c.name, "partial");
        fs::last_write_time(c.name, old);
    }
    const fs::path folder = d.Index(2) + ".tmp5-5";
    fs::create_directories(folder);
    // (Windows does not set a folder's time.)
    std::error_code timeless;
    fs::last_write_time(folder, old, timeless);
    WriteText(d.folder.Path() / "elsewhere", "keep");
    const fs::path link = d.Index(3) + ".tmp6-6";
    std::error_code noLinks;
    fs::create_symlink("elsewhere", link, noLinks);
    // A replace in another program: it holds its temporary until the rename.
    const std::string running = d.Index(1) + ".tmp8-0";
#ifndef _WIN32
    WriteText(running, "being written");
    fs::last_write_time(running, old);
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
#else
    std::ofstream writing(running, std::ios::binary);
    writing << "being written";
    writing.flush();
#endif

    ASSERT_EQ(d.db.SetMarked(0, true), 1) << d.db.GetLastError();
    for (const auto &c : cases)
        EXPECT_EQ(fs::exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder));
    if (!noLinks) {
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_TRUE(fs::is_regular_file(d.folder.Path() / "elsewhere"));
    EXPECT_TRUE(fs::exists(running)) << "a running replace keeps its temporary";
#ifndef _WIN32
    ::close(held);
    // Once its program has ended, the next change removes it.
    ASSERT_EQ(d.db.SetMarked(0, false), 1) << d.db.GetLastError();
    EXPECT_FALSE(fs::exists(running));
#endif
}

// A FIFO in the place of the data file or of an index file is refused at once, by every reading and every
// change; nothing waits on it. The checks run in a child process that an alarm ends if anything waits.
#ifndef _WIN32
// Windows has no FIFOs (nor fork).
TEST(DatabaseSafety, FifoInPlaceOfADatabaseFileIsRefusedWithoutWaiting) {
    ScratchFolder folder;
    const std::string path = folder.File("x.gdb");
    {
        CGameDatabase db;
        db.SetPath(path);
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(1), 0), 1) << db.GetLastError();
    }
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string fresh = folder.File("fresh.gdb");
    ASSERT_EQ(::mkfifo(CGameDatabase::IndexPath(fresh, 1).c_str(), 0600), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        int failures = 0;
        const auto check = [&](bool ok) { failures += ok ? 0 : 1; };
        CGameDatabase db;
        db.SetPath(path);
        check(!db.ReadDiskStamp().files[0].size);
        check(db.Open() == 0);
        check(db.GetLastError().find("not a regular file") != std::string::npos);
        check(!db.DamageReason().empty());
        check(AddGameFileToDatabase(db, RandomGameFile(2), 0) == 0);
        check(db.GetLastError().find("not a regular file") != std::string::npos);
        check(db.Create() == 0);
        check(CGameDataFile::ReadChangeCount(path) == 0);
        CGameDatabase other;
        other.SetPath(fresh);
        check(other.Create() == 0);
        std::_Exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child waited on the FIFO until its alarm";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed";
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_TRUE(fs::is_fifo(CGameDatabase::IndexPath(fresh, 1)));
}
#endif

} // namespace database_test

// One program at a time changes a database: a second writer is refused before it writes anything, a killed
// writer leaves no lock, and a program whose copy of the database is out of date reads it again before it
// writes. The tests start copies of this program as the other program.
#include "database/GameDatabase.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseTools.h"
#include "database/GameRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace database_test {

namespace {

using Clock = std::chrono::steady_clock;

// Drops the power to read and write files whatever their modes (what root has).
bool DropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

bool WaitForFile(const fs::path &path, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = Clock::now() + limit;
    while (!fs::exists(path)) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string Env(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The other program, started by StartHelper. "hold": adds games 500.. in a batch, says "ready", waits for "go",
// ends the batch and writes how many it added to "added". "change": purges the marked games and adds game 900.
int RunHelper(const std::string &role) {
    const fs::path folder = Env("KES_LOCK_TEST_FOLDER");
    CGameDatabase db;
    db.SetPath(Env("KES_LOCK_TEST_DATABASE"));
    if (role == "change") {
        db.PurgeMarkedGames();
        return AddGameFileToDatabase(db, RandomGameFile(900), 0) ? 0 : 1;
    }
    if (!db.BeginBatch()) return 2;
    const int games = std::atoi(Env("KES_LOCK_TEST_GAMES").c_str());
    for (int k = 0; k < games; ++k)
        if (!AddGameFileToDatabase(db, RandomGameFile(500 + uint32_t(k)), 0)) return 3;
    WriteText(folder / "ready", "");
    if (!WaitForFile(folder / "go")) return 4;
    if (!db.EndBatch()) return 5;
    WriteText(folder / "added", std::to_string(games));
    return 0;
}

// A copy of this program started as the helper runs before the tests and ends there.
const bool helperDone = [] {
    const std::string role = Env("KES_LOCK_TEST_ROLE");
    if (!role.empty()) std::_Exit(RunHelper(role));
    return true;
}();

pid_t StartHelper(const std::string &role, const std::string &database, const fs::path &folder, int games = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("KES_LOCK_TEST_ROLE", role.c_str(), 1);
        ::setenv("KES_LOCK_TEST_DATABASE", database.c_str(), 1);
        ::setenv("KES_LOCK_TEST_FOLDER", folder.c_str(), 1);
        ::setenv("KES_LOCK_TEST_GAMES", std::to_string(games).c_str(), 1);
        ::execl("/proc/self/exe", "helper", static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    return pid;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Database {
    ScratchFolder folder;
    std::string path = folder.File("games.gdb");
    CGameDatabase db;

    explicit Database(int games) {
        db.SetPath(path);
        for (int k = 0; k < games; ++k)
            EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(100 + uint32_t(k)), 0), 1) << db.GetLastError();
    }
    std::vector<std::vector<uint8_t>> Files() const {
        return {FileBytes(path), FileBytes(CGameDatabase::IndexPath(path, 1)),
                FileBytes(CGameDatabase::IndexPath(path, 2)), FileBytes(CGameDatabase::IndexPath(path, 3))};
    }
};

// Every entry of the database reads back as the game of its seed, in order.
void ExpectGames(const std::string &path, const std::vector<uint32_t> &seeds) {
    CGameDatabase db;
    db.SetPath(path);
    ASSERT_EQ(db.Open(), 1) << db.GetLastError();
    ASSERT_EQ(db.GetGameCount(), int(seeds.size()));
    for (int i = 0; i < db.GetGameCount(); ++i) {
        CGameFile read;
        ASSERT_EQ(db.ReadGame(i, read), 1) << i << " " << db.GetLastError();
        ExpectSameGame(RandomGameFile(seeds[std::size_t(i)]), read, "game " + std::to_string(i + 1));
    }
}

} // namespace

TEST(FileLock, OneHolderAtATimeAndNoFileLeftBehind) {
    ScratchFolder folder;
    const std::string path = folder.File("x.gdb");
    kes::FileLock first, second;
    std::string error;
    ASSERT_EQ(first.TryAcquire(path, error), kes::FileLock::Result::Acquired) << error;
    EXPECT_EQ(second.TryAcquire(path, error), kes::FileLock::Result::Busy);
    first.Release();
    EXPECT_FALSE(fs::exists(path)) << "the empty file the lock made";
    // A file that is there is locked and stays, with what it holds.
    WriteText(path, "data");
    ASSERT_EQ(second.TryAcquire(path, error), kes::FileLock::Result::Acquired) << error;
    EXPECT_EQ(first.TryAcquire(path, error), kes::FileLock::Result::Busy);
    second.Release();
    EXPECT_EQ(FileBytes(path), std::vector<uint8_t>({'d', 'a', 't', 'a'}));
    ASSERT_EQ(first.TryAcquire(path, error), kes::FileLock::Result::Acquired) << error;
    first.Release();
    EXPECT_EQ(first.TryAcquire(folder.File("no/such/folder.gdb"), error), kes::FileLock::Result::Failed);
    EXPECT_NE(error.find("no/such/folder.gdb"), std::string::npos) << error;
    const std::string fifo = folder.File("fifo.gdb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(first.TryAcquire(fifo, error), kes::FileLock::Result::Failed);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// While another program imports, every change is refused before it writes anything, with a message that names
// the database; afterwards every game that either program reported added reads back.
TEST(DatabaseLock, SecondWriterIsRefusedAndNothingIsLost) {
    Database d(3);
    CGameDatabase other;
    other.SetPath(d.folder.File("other.gdb"));
    ASSERT_EQ(AddGameFileToDatabase(other, RandomGameFile(300), 0), 1);
    ASSERT_EQ(d.db.SetMarked(0, true), 1);

    const pid_t helper = StartHelper("hold", d.path, d.folder.Path(), 40);
    ASSERT_TRUE(WaitForFile(d.folder.Path() / "ready")) << "the helper did not start its import";
    const auto before = d.Files();
    const struct {
        const char *name;
        std::function<int(CGameDatabase &)> change;
    } changes[] = {
        {"add", [](CGameDatabase &db) { return AddGameFileToDatabase(db, RandomGameFile(200), 0); }},
        {"copy", [&](CGameDatabase &db) { return db.CopyGameFrom(other, 0, 0); }},
        {"note", [](CGameDatabase &db) { return db.WriteNote("a note"); }},
        {"mark", [](CGameDatabase &db) { return db.SetMarked(1, true); }},
        {"purge", [](CGameDatabase &db) { return db.PurgeMarkedGames(); }},
        {"batch", [](CGameDatabase &db) { return db.BeginBatch(); }},
        {"create", [](CGameDatabase &db) { return db.Create(); }},
    };
    for (const auto &change : changes) {
        for (CGameDatabase *db : {&d.db, static_cast<CGameDatabase *>(nullptr)}) {
            CGameDatabase fresh;
            fresh.SetPath(d.path);
            CGameDatabase &target = db ? *db : fresh;
            EXPECT_EQ(change.change(target), 0) << change.name;
            EXPECT_NE(target.GetLastError().find("in use by another program"), std::string::npos)
                << change.name << ": " << target.GetLastError();
            EXPECT_NE(target.GetLastError().find(d.path), std::string::npos) << target.GetLastError();
        }
        EXPECT_EQ(d.Files(), before) << change.name;
    }
    int merged = -1;
    std::string status;
    std::atomic<int> stop{0};
    merged = MergeDatabase(d.db, other.GetPath(), false, stop, [&](const std::string &text) { status = text; });
    EXPECT_EQ(merged, 0);
    EXPECT_NE(status.find("in use by another program"), std::string::npos) << status;
    EXPECT_EQ(d.Files(), before);

    WriteText(d.folder.Path() / "go", "");
    ASSERT_EQ(WaitForExit(helper), 0);
    ASSERT_TRUE(fs::exists(d.folder.Path() / "added"));
    // Now this program may write: it reads the other program's games first and adds its own behind them.
    ASSERT_EQ(AddGameFileToDatabase(d.db, RandomGameFile(200), 0), 1) << d.db.GetLastError();
    std::vector<uint32_t> seeds = {100, 101, 102};
    for (uint32_t k = 0; k < 40; ++k)
        seeds.push_back(500 + k);
    seeds.push_back(200);
    ExpectGames(d.path, seeds);
    EXPECT_FALSE(fs::exists(CGameDatabase::IndexBase(d.path) + ".lock"));
}

// A writer killed in the middle of an import leaves no lock: the next writer goes ahead and removes the temporary
// index files left behind. The records the killed one wrote after its last save never entered the data file's
// directory: their slots are free again, and a purge finds nothing left behind.
TEST(DatabaseLock, KilledWriterLeavesNoLockAndItsLeftoversGo) {
    Database d(2);
    const pid_t helper = StartHelper("hold", d.path, d.folder.Path(), 10);
    ASSERT_TRUE(WaitForFile(d.folder.Path() / "ready"));
    const fs::path leftover = CGameDatabase::IndexPath(d.path, 1) + ".tmp123456-7";
    const fs::path foreign = CGameDatabase::IndexPath(d.path, 1) + ".tmp-mine";
    WriteText(leftover, "partial");
    WriteText(foreign, "not ours");
    ::kill(helper, SIGKILL);
    WaitForExit(helper);

    ASSERT_EQ(AddGameFileToDatabase(d.db, RandomGameFile(200), 0), 1) << d.db.GetLastError();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_FALSE(fs::exists(CGameDatabase::IndexBase(d.path) + ".lock"));
    ExpectGames(d.path, {100, 101, 200});

    EXPECT_EQ(d.db.data.RecordIds().size(), 3u) << "the killed import left records that no game names";
    CGameDatabase::PurgeResult purged;
    EXPECT_EQ(d.db.PurgeMarkedGames({}, &purged), 0);
    EXPECT_EQ(purged.leftBehind, 0);
    ExpectGames(d.path, {100, 101, 200});
}

// A reader learns that another program changed the database, also when no file changed its size, and reads it
// again; a change that names a game by its index in the old list is refused and writes nothing.
TEST(DatabaseLock, OutOfDateCopyIsNoticedAndReadAgain) {
    Database d(3);
    ASSERT_EQ(d.db.SetMarked(1, true), 1);
    CGameDatabase reader;
    reader.SetPath(d.path);
    ASSERT_EQ(reader.Open(), 1);
    EXPECT_FALSE(reader.ChangedOnDisk());
    const unsigned generation = reader.Generation();

    const pid_t helper = StartHelper("change", d.path, d.folder.Path());
    ASSERT_EQ(WaitForExit(helper), 0);
    EXPECT_TRUE(reader.ChangedOnDisk());
    EXPECT_TRUE(d.db.ChangedOnDisk());
    // Game 2 of the old list is gone; its index names game 3 now.
    const auto before = d.Files();
    EXPECT_EQ(reader.SetMarked(1, true), 0);
    EXPECT_NE(reader.GetLastError().find("changed by another program"), std::string::npos) << reader.GetLastError();
    EXPECT_EQ(d.Files(), before);
    EXPECT_NE(reader.Generation(), generation);
    EXPECT_FALSE(reader.ChangedOnDisk());
    ExpectGames(d.path, {100, 102, 900});

    // A change that leaves every file as long as it was raises the change count.
    const auto stamp = reader.ReadDiskStamp();
    CGameDatabase writer;
    writer.SetPath(d.path);
    ASSERT_EQ(writer.SetMarked(0, true), 1);
    ASSERT_EQ(writer.SetMarked(0, false), 1);
    EXPECT_EQ(reader.ReadDiskStamp().files[1].size, stamp.files[1].size);
    EXPECT_EQ(reader.ReadDiskStamp().changeCount, stamp.changeCount + 2);
    EXPECT_TRUE(reader.ChangedOnDisk());
    ASSERT_EQ(reader.Reload(), 1);
    EXPECT_FALSE(reader.ChangedOnDisk());
}

// Save current game after another program purged: the entry replaced is the one that holds the taken game when
// the lock is held, the add tells which entry it wrote, and the next save replaces that one again; a record the
// other program gave to another game meanwhile does not make that game the one replaced.
TEST(DatabaseLock, ReplacedEntryIsFoundUnderTheLockAndReported) {
    Database d(4);
    ASSERT_EQ(d.db.SetMarked(0, true), 1);
    const GameIndexEntry taken = d.db.games.entries[2];
    const pid_t helper = StartHelper("change", d.path, d.folder.Path());
    ASSERT_EQ(WaitForExit(helper), 0);

    const auto save = [&](uint32_t seed, const CGameDatabase::Replacement &replacement) {
        EncodedGame encoded;
        std::string error;
        EXPECT_TRUE(EncodeGameFile(RandomGameFile(seed), encoded, error)) << error;
        EXPECT_EQ(d.db.AddEncodedGame(encoded, 1, replacement), 1) << d.db.GetLastError();
        return d.db.LastStored();
    };
    CGameDatabase::StoredEntry stored = save(950, {2, taken.recordId, taken.DuplicateKey()});
    EXPECT_TRUE(stored.replaced);
    EXPECT_EQ(stored.index, 1);
    ExpectGames(d.path, {101, 950, 103, 900});
    stored = save(951, {stored.index, stored.recordId, stored.key});
    EXPECT_TRUE(stored.replaced);
    EXPECT_EQ(stored.index, 1);
    ExpectGames(d.path, {101, 951, 103, 900});

    {
        CGameDatabase other;
        other.SetPath(d.path);
        ASSERT_EQ(other.SetMarked(1, true), 1);
        ASSERT_EQ(other.PurgeMarkedGames(), 1);
        ASSERT_EQ(AddGameFileToDatabase(other, RandomGameFile(960), 0), 1);
        ASSERT_EQ(other.games.entries.back().recordId, stored.recordId) << "the new game takes the freed record";
    }
    stored = save(952, {stored.index, stored.recordId, stored.key});
    EXPECT_FALSE(stored.replaced);
    EXPECT_EQ(stored.index, 4);
    ExpectGames(d.path, {101, 103, 900, 960, 952});
}

// Neither a lock file that another user's program left behind (one this program may not write) nor a lock file
// removed by hand while a writer holds the lock changes who may write: the lock is the data file's own.
TEST(DatabaseLock, NoLockFileLeftOrRemovedDecidesWhoWrites) {
    {
        Database d(2);
        // Left by a killed program of another user: one this program may read but not write.
        const fs::path stale = CGameDatabase::IndexBase(d.path) + ".lock";
        WriteText(stale, "");
        fs::permissions(stale, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const pid_t child = ::fork();
        if (child == 0) {
            // Root writes any file: the change runs without that power.
            if (::geteuid() == 0 && !DropFileAccessOverride()) std::_Exit(90);
            if (const int file = ::open(stale.c_str(), O_RDWR); file >= 0) std::_Exit(91);
            CGameDatabase db;
            db.SetPath(d.path);
            const int added = AddGameFileToDatabase(db, RandomGameFile(200), 0);
            if (!added) std::fprintf(stderr, "%s\n", db.GetLastError().c_str());
            std::_Exit(added == 1 ? 0 : 1);
        }
        ASSERT_EQ(WaitForExit(child), 0) << "the change was refused";
        ExpectGames(d.path, {100, 101, 200});
    }
    {
        Database d(2);
        const pid_t helper = StartHelper("hold", d.path, d.folder.Path(), 5);
        ASSERT_TRUE(WaitForFile(d.folder.Path() / "ready")) << "the helper did not start its import";
        // Whatever lock file the user finds beside the database, removed by hand.
        for (const auto &entry : fs::directory_iterator(d.folder.Path()))
            if (entry.path().extension() == ".lock") fs::remove(entry.path());
        const auto before = d.Files();
        CGameDatabase second;
        second.SetPath(d.path);
        EXPECT_EQ(AddGameFileToDatabase(second, RandomGameFile(200), 0), 0);
        EXPECT_NE(second.GetLastError().find("in use by another program"), std::string::npos) << second.GetLastError();
        EXPECT_EQ(d.Files(), before);
        WriteText(d.folder.Path() / "go", "");
        ASSERT_EQ(WaitForExit(helper), 0);
        ExpectGames(d.path, {100, 101, 500, 501, 502, 503, 504});
    }
}

} // namespace database_test

// The index files belong to their data file: another database's index, or an older copy of the database's own,
// is recognised when the database is read, and nothing is changed or freed on its word. A change whose files
// cannot be written fails before it writes anything. The user's default database makes its folder when first
// written.
#include "database/GameDatabase.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseTools.h"
#include "database/GameRecord.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace database_test {

namespace {

struct Files {
    ScratchFolder folder;
    std::string Path(const std::string &name) const { return folder.File(name + ".gdb"); }
    static std::string Index(const std::string &path, int n) { return CGameDatabase::IndexPath(path, n); }
};

void AddGames(const std::string &path, uint32_t first, int count) {
    CGameDatabase db;
    db.SetPath(path);
    CGameDatabase::BatchScope batch(db);
    ASSERT_TRUE(batch) << db.GetLastError();
    for (int k = 0; k < count; ++k)
        ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(first + uint32_t(k)), 0), 1) << db.GetLastError();
    ASSERT_EQ(batch.End(), 1) << db.GetLastError();
}

// The number of games of the database that can be read.
int ReadableGames(const std::string &path) {
    CGameDatabase db;
    db.SetPath(path);
    if (!db.Open()) return -1;
    int readable = 0;
    CGameFile file;
    for (int i = 0; i < db.GetGameCount(); ++i)
        readable += db.ReadGame(i, file);
    return readable;
}

std::vector<std::vector<uint8_t>> Bytes(const std::string &path) {
    return {FileBytes(path), FileBytes(Files::Index(path, 1)), FileBytes(Files::Index(path, 2)),
            FileBytes(Files::Index(path, 3))};
}

void CopyIndex(const std::string &from, const std::string &to, int n) {
    // Removed first: the C++ library of MinGW does not overwrite with copy_file.
    fs::remove(Files::Index(to, n));
    fs::copy_file(from, Files::Index(to, n));
}

// The tie as a data file written before ties were kept holds it: zero bytes.
void Untie(const std::string &path) {
    std::vector<uint8_t> bytes = FileBytes(path);
    std::fill(bytes.begin() + CGameDataFile::TIE_OFFSET, bytes.begin() + CGameDataFile::HEADER_SIZE, 0);
    WriteBytes(path, bytes);
}

} // namespace

// A database of 30 games gets the games index of another database of 5, or its own index as it was at 25 games;
// marked games come with the other database's index. It is read, with the reason told, and no change or purge
// frees a record: with its own index back, all 30 games read. The same holds for a data file that keeps no tie,
// checked against the records its index names. Its own index, or one that lists exactly its records, is accepted.
TEST(DatabaseIndexTie, IndexNotTheDataFilesOwnCostsNoRecord) {
    const struct {
        const char *name;
        bool older;   // an older copy of its own games index, else another database's
        bool untied;  // the data file keeps no tie (a database of an earlier program)
        bool foreign; // the index is refused
    } cases[] = {
        {"another database's index", false, false, true},
        {"an older copy of its own", true, false, true},
        {"another database's index, no tie", false, true, true},
        {"an older copy of its own, no tie", true, true, true},
    };
    for (const auto &c : cases) {
        Files f;
        const std::string path = f.Path("games");
        const std::string other = f.Path("other");
        AddGames(path, 100, 25);
        const std::string older = f.folder.File("older1.gid");
        fs::copy_file(Files::Index(path, 1), older);
        AddGames(path, 200, 5);
        AddGames(other, 900, 5);
        {
            CGameDatabase db;
            db.SetPath(other);
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ(db.SetMarked(i, true), 1) << db.GetLastError();
        }
        const std::string own = f.folder.File("own1.gid");
        fs::copy_file(Files::Index(path, 1), own);
        if (c.untied) Untie(path);
        CopyIndex(c.older ? older : Files::Index(other, 1), path, 1);
        const auto before = Bytes(path);

        CGameDatabase db;
        db.SetPath(path);
        ASSERT_EQ(db.Open(), 1) << c.name << ": " << db.GetLastError();
        EXPECT_NE(db.ForeignIndexReason().find(c.older ? "older copy" : "another database"), std::string::npos)
            << c.name << ": " << db.ForeignIndexReason();
        EXPECT_EQ(db.DamageReason(), db.ForeignIndexReason()) << c.name;
        EXPECT_EQ(db.PurgeMarkedGames(), 0) << c.name;
        EXPECT_EQ(db.GetLastError(), db.ForeignIndexReason()) << c.name;
        EXPECT_EQ(db.SetMarked(0, true), 0) << c.name;
        EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(7), 0), 0) << c.name;
        EXPECT_EQ(db.WriteNote("note"), 0) << c.name;
        EXPECT_EQ(Bytes(path), before) << c.name;

        CopyIndex(own, path, 1);
        EXPECT_EQ(ReadableGames(path), 30) << c.name;
        CGameDatabase mended;
        mended.SetPath(path);
        ASSERT_EQ(mended.Open(), 1) << c.name;
        EXPECT_EQ(mended.ForeignIndexReason(), "") << c.name;
        EXPECT_EQ(mended.PurgeMarkedGames(), 0) << c.name << ": " << mended.GetLastError();
        EXPECT_EQ(AddGameFileToDatabase(mended, RandomGameFile(7), 0), 1) << c.name << ": " << mended.GetLastError();
        EXPECT_EQ(ReadableGames(path), 31) << c.name;
        // The first change tied the index to the data file again: an older copy is now recognised by the tie.
        CGameDataFile::IndexTie tie;
        EXPECT_TRUE(CGameDataFile::ReadIndexTie(path, tie)) << c.name;
    }
}

// A program that keeps no tie (an earlier build) adds games after this one tied the indexes: the tie names files
// that are gone, but the indexes list exactly the data file's records, so they are its own and changes go on.
TEST(DatabaseIndexTie, IndexesChangedByAProgramThatKeepsNoTieStayItsOwn) {
    Files f;
    const std::string path = f.Path("games");
    AddGames(path, 100, 25);
    const std::vector<uint8_t> tiedAt25 = FileBytes(path);
    AddGames(path, 200, 5);
    // The earlier program wrote its games but left the tie as it found it.
    std::vector<uint8_t> bytes = FileBytes(path);
    std::copy(tiedAt25.begin() + CGameDataFile::TIE_OFFSET, tiedAt25.begin() + CGameDataFile::HEADER_SIZE,
              bytes.begin() + CGameDataFile::TIE_OFFSET);
    WriteBytes(path, bytes);

    CGameDatabase db;
    db.SetPath(path);
    ASSERT_EQ(db.Open(), 1) << db.GetLastError();
    EXPECT_EQ(db.ForeignIndexReason(), "");
    EXPECT_EQ(db.PurgeMarkedGames(), 0) << db.GetLastError();
    EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(7), 0), 1) << db.GetLastError();
    EXPECT_EQ(ReadableGames(path), 31);
}

// A program killed while it saves the indexes leaves each index file as it was or as it was to become, and the
// records it wrote since its last save: the database is its own, and a purge frees those records, nothing else.
TEST(DatabaseIndexTie, IndexesOfASaveCutShortAreTheDatabasesOwn) {
    Files f;
    const std::string path = f.Path("games");
    AddGames(path, 100, 10);
    const auto old = Bytes(path);
    CGameDataFile::IndexTie oldTie, newTie;
    ASSERT_TRUE(CGameDataFile::ReadIndexTie(path, oldTie));
    AddGames(path, 300, 1);
    ASSERT_TRUE(CGameDataFile::ReadIndexTie(path, newTie));
    // Killed after the players index was replaced: the games index is the old one, the data file holds the new
    // game's record and names the new contents as pending.
    WriteBytes(Files::Index(path, 1), old[1]);
    {
        CGameDataFile data;
        data.SetPath(path);
        ASSERT_TRUE(data.WriteIndexTie({oldTie.current, newTie.current}));
    }
    CGameDatabase db;
    db.SetPath(path);
    ASSERT_EQ(db.Open(), 1) << db.GetLastError();
    EXPECT_EQ(db.ForeignIndexReason(), "");
    EXPECT_EQ(db.data.RecordIds().size(), 11u);
    EXPECT_EQ(db.PurgeMarkedGames(), 0) << db.GetLastError();
    EXPECT_EQ(db.GetLastError(), "");
    EXPECT_EQ(db.data.RecordIds().size(), 10u);
    EXPECT_EQ(ReadableGames(path), 10);
}

// A program killed after it wrote the first record of a new database, before it saved the indexes, leaves the record
// beside empty or missing indexes. The data file named those indexes as its own when it was made, so the database
// opens, and a purge frees the record, after which it takes games again. Without that tie the empty games index
// beside a record stays damaged.
TEST(DatabaseIndexTie, FirstRecordOfAKilledProgramLeavesTheDatabaseItsOwn) {
    const struct {
        const char *name;
        bool made;   // the files were made first (Select/New), else the first change makes them
        bool untied; // the data file keeps no tie (a database of an earlier program)
    } cases[] = {
        {"made by the first change", false, false},
        {"made by New", true, false},
        {"made by New, no tie", true, true},
    };
    for (const auto &c : cases) {
        Files f;
        const std::string path = f.Path("games");
        CGameDatabase maker;
        maker.SetPath(path);
        if (c.made) {
            ASSERT_EQ(maker.Create(), 1) << c.name << ": " << maker.GetLastError();
        }
        // A record the reader refuses: the change makes the data file, then fails before it stores anything.
        const std::array<uint8_t, 8> refused{};
        EXPECT_EQ(maker.AddGame(refused.data(), refused.size(), 0, 0, 0, -1), 0) << c.name;
        CGameDataFile::IndexTie made;
        ASSERT_TRUE(CGameDataFile::ReadIndexTie(path, made)) << c.name << ": the new data file names its indexes";
        const auto before = Bytes(path);

        // The first game stored, then the indexes and the tie as the kill left them.
        AddGames(path, 100, 1);
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        for (int n = 1; n <= 3; ++n) {
            if (c.made)
                WriteBytes(Files::Index(path, n), before[std::size_t(n)]);
            else
                fs::remove(Files::Index(path, n));
        }
        {
            CGameDataFile data;
            data.SetPath(path);
            ASSERT_TRUE(data.WriteIndexTie(made)) << c.name;
        }
        if (c.untied) Untie(path);

        CGameDatabase db;
        db.SetPath(path);
        if (c.untied) {
            EXPECT_EQ(db.Open(), 0) << c.name;
            EXPECT_NE(db.GetLastError().find("restored"), std::string::npos) << c.name << ": " << db.GetLastError();
            EXPECT_EQ(db.PurgeMarkedGames(), 0) << c.name;
            EXPECT_EQ(db.data.RecordIds().size(), 1u) << c.name;
            continue;
        }
        ASSERT_EQ(db.Open(), 1) << c.name << ": " << db.GetLastError();
        EXPECT_EQ(db.ForeignIndexReason(), "") << c.name;
        EXPECT_EQ(db.GetGameCount(), 0) << c.name;
        EXPECT_EQ(db.data.RecordIds().size(), 1u) << c.name;
        EXPECT_EQ(db.PurgeMarkedGames(), 0) << c.name;
        EXPECT_EQ(db.GetLastError(), "") << c.name;
        EXPECT_EQ(db.data.RecordIds().size(), 0u) << c.name;
        EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(7), 0), 1) << c.name << ": " << db.GetLastError();
        EXPECT_EQ(ReadableGames(path), 1) << c.name;
    }
}

// Every change fails before it writes anything when one of the database's files cannot be written (a read-only
// file, also for root), and says which.
TEST(DatabaseIndexTie, ChangesWithAReadOnlyFileChangeNothing) {
    const std::vector<std::pair<const char *, std::function<int(CGameDatabase &, const std::string &)>>> changes = {
        {"add", [](CGameDatabase &db, const std::string &) { return AddGameFileToDatabase(db, RandomGameFile(5), 0); }},
        {"mark", [](CGameDatabase &db, const std::string &) { return db.SetMarked(3, true); }},
        {"purge", [](CGameDatabase &db, const std::string &) { return db.PurgeMarkedGames(); }},
        {"note", [](CGameDatabase &db, const std::string &) { return db.WriteNote("note"); }},
        {"merge",
         [](CGameDatabase &db, const std::string &other) {
             std::atomic<int> stop{0};
             return MergeDatabase(db, other, false, stop, {});
         }},
    };
    for (int file = 0; file < 4; ++file) {
        for (const auto &[name, change] : changes) {
            Files f;
            const std::string path = f.Path("games");
            const std::string other = f.Path("other");
            AddGames(path, 100, 8);
            AddGames(other, 500, 2);
            {
                CGameDatabase db;
                db.SetPath(path);
                for (int i = 0; i < 5; ++i)
                    ASSERT_EQ(db.SetMarked(i, true), 1);
            }
            const std::string target = file == 0 ? path : Files::Index(path, file);
            fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            const auto before = Bytes(path);
            CGameDatabase db;
            db.SetPath(path);
            EXPECT_EQ(change(db, other), 0) << name << ", file " << file;
            EXPECT_NE(db.GetLastError().find("\"" + target + "\" cannot be written (it is read-only)"),
                      std::string::npos)
                << name << ", file " << file << ": " << db.GetLastError();
            EXPECT_EQ(Bytes(path), before) << name << ", file " << file;
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
    }
}

// The user's default database lies in a folder that a new user does not have yet: the first change makes it.
// Any other database's missing folder is not made, and the change says why it failed.
TEST(DatabaseIndexTie, DefaultDatabaseMakesItsFolderWhenFirstWritten) {
    ScratchFolder home;
    const std::string defaultPath = (home.Path() / "Documents" / "VuverizUV" / "MasterGames.gdb").string();
    const std::string otherPath = (home.Path() / "Elsewhere" / "Other.gdb").string();
    CGameDatabase::SetDefaultPath(defaultPath);
    CGameDatabase other;
    other.SetPath(otherPath);
    EXPECT_EQ(AddGameFileToDatabase(other, RandomGameFile(1), 0), 0);
    EXPECT_NE(other.GetLastError().find("Other.gdb"), std::string::npos) << other.GetLastError();
    // The system's reason: Windows' own text, or Wine's.
    const std::string &why = other.GetLastError();
#ifdef _WIN32
    EXPECT_TRUE(why.find("cannot find the path") != std::string::npos || why.find("Path not found") != std::string::npos)
        << why;
#else
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
#endif
    EXPECT_FALSE(fs::exists(home.Path() / "Elsewhere"));

    CGameDatabase db;
    db.SetPath(defaultPath);
    EXPECT_EQ(db.DamageReason(), "");
    EXPECT_EQ(AddGameFileToDatabase(db, RandomGameFile(1), 0), 1) << db.GetLastError();
    EXPECT_EQ(ReadableGames(defaultPath), 1);
    CGameDatabase made;
    made.SetPath((home.Path() / "Documents" / "VuverizUV" / "Second.gdb").string());
    EXPECT_EQ(made.Create(), 1) << made.GetLastError();
    CGameDatabase::SetDefaultPath("");
}

// Only a mark written in place keeps the tie; any other change to the games index breaks it. Such an index is
// still the database's own when it lists exactly the data file's records (a program that keeps no tie may have
// written it), and refused when it does not.
TEST(DatabaseIndexTie, OnlyAMarkWrittenInPlaceKeepsTheTie) {
    const struct {
        const char *name;
        std::size_t offset; // into the games index file
        uint8_t bits;       // toggled
        bool tied;
        bool own;
    } cases[] = {
        {"mark of the second game", 8 + 37 * 1 + 36, GameIndexEntry::FLAG_MARKED, true, true},
        {"note flag of the second game", 8 + 37 * 1 + 36, GameIndexEntry::FLAG_NOTE, false, true},
        {"record id of the first game", 8 + 16, 1, false, false},
        {"date of the third game", 8 + 37 * 2 + 12, 1, false, true},
    };
    for (const auto &c : cases) {
        Files f;
        const std::string path = f.Path("games");
        AddGames(path, 100, 3);
        std::vector<uint8_t> bytes = FileBytes(Files::Index(path, 1));
        bytes.at(c.offset) ^= c.bits;
        WriteBytes(Files::Index(path, 1), bytes);
        CGameIndexFile index;
        index.SetPath(Files::Index(path, 1));
        ASSERT_EQ(index.Load(), 1) << c.name;
        CGameDataFile::IndexTie tie;
        ASSERT_TRUE(CGameDataFile::ReadIndexTie(path, tie)) << c.name;
        EXPECT_EQ(tie.current[0] == index.LoadedHash(), c.tied) << c.name;
        CGameDatabase db;
        db.SetPath(path);
        db.Open();
        EXPECT_EQ(db.ForeignIndexReason().empty(), c.own) << c.name << ": " << db.ForeignIndexReason();
    }
}

#ifndef _WIN32
// Another user and a folder of his own are POSIX's (with fork).
// A folder in which no file can be made (the index saves replace their files through new ones beside them): every
// change fails before it writes anything. Root may write anywhere, so the changes run as another user then.
TEST(DatabaseIndexTie, FolderThatTakesNoNewFileChangesNothing) {
    Files f;
    const fs::path folder = f.folder.Path() / "db";
    fs::create_directories(folder);
    const std::string path = (folder / "games.gdb").string();
    AddGames(path, 100, 4);
    {
        CGameDatabase db;
        db.SetPath(path);
        ASSERT_EQ(db.SetMarked(1, true), 1);
    }
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        // The other user reaches the folder through the test's temporary folders.
        const fs::path top = fs::temp_directory_path().parent_path();
        for (fs::path up = f.folder.Path(); up != top && up.has_relative_path(); up = up.parent_path())
            fs::permissions(up, fs::perms::others_exec, fs::perm_options::add);
        for (const auto &entry : fs::recursive_directory_iterator(f.folder.Path()))
            ASSERT_EQ(::chown(entry.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(f.folder.Path().c_str(), nobody, nobody), 0);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto before = Bytes(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) std::_Exit(100);
        int failures = 0;
        const auto refused = [&](int result, const CGameDatabase &db) {
            failures += result == 0 && db.GetLastError().find("no file can be made in its folder") != std::string::npos
                            ? 0
                            : 1;
        };
        CGameDatabase db;
        db.SetPath(path);
        refused(AddGameFileToDatabase(db, RandomGameFile(9), 0), db);
        refused(db.SetMarked(0, true), db);
        refused(db.PurgeMarkedGames(), db);
        refused(db.WriteNote("note"), db);
        std::_Exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "changes that were not refused as they should be";
    EXPECT_EQ(Bytes(path), before);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}
#endif

} // namespace database_test

#include "database/GameDatabase.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/GameRecord.h"
#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "tests/support/TestSystem.h"

namespace database_test {

namespace {

// A database in a scratch folder, with some random games added.
struct TestDatabase {
    ScratchFolder folder;
    std::string path = folder.File("games.gdb");
    CGameDatabase db;

    TestDatabase() { db.SetPath(path); }

    void Add(uint32_t firstSeed, int count) {
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(AddGameFileToDatabase(db, RandomGameFile(firstSeed + k), 0), 1) << db.GetLastError();
    }
    // A new object over the same files, as another program run would see them.
    std::unique_ptr<CGameDatabase> Reopen() const {
        auto other = std::make_unique<CGameDatabase>();
        other->SetPath(path);
        return other;
    }
    std::string Index(int n) const { return CGameDatabase::IndexPath(path, n); }
};

TEST(GameDatabase, IndexFileNames) {
    const struct {
        const char *path;
        const char *base;
    } cases[] = {
        {"C:\\Games\\my.gdb", "C:\\Games\\my"},
        {"C:\\Games\\my.db.gdb", "C:\\Games\\my"},            // the file name's first dot
        {"/home/u/My.Games/a.gdb", "/home/u/My.Games/a"},     // a dotted folder stays whole
        {"/home/u/games.old.gdb", "/home/u/games"},           // shared with games.gdb: see below
        {"/home/u/My.Games/noext", "/home/u/My.Games/noext"}, // no extension: the whole path
        {"plain", "plain"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CGameDatabase::IndexBase(c.path), c.base) << c.path;
        EXPECT_EQ(CGameDatabase::IndexPath(c.path, 2), std::string(c.base) + "2.gid");
    }
}

TEST(GameDatabase, PlayerMatching) {
    CPlayerIndexFile players;
    players.entries = {{"Li Wei", "", 0, 0}, {"li wei", "beijing", 0, 0}, {"Li Wei", "Shanghai", 0, 0}};
    EXPECT_EQ(players.FindOrAdd("LI WEI", "BEIJING", 3, 2500), 0); // the first, without a club
    players.entries.erase(players.entries.begin());
    EXPECT_EQ(players.FindOrAdd("LI WEI", "BEIJING", 3, 2500), 0);
    EXPECT_EQ(players.FindOrAdd("LI WEI", "", 0, 0), 0);
    EXPECT_EQ(players.FindOrAdd("Li Wei", "Guangzhou", 0, 0), 2); // matches no club: appended
    EXPECT_EQ(players.FindOrAdd("", "Beijing", 0, 0), -1);
    // Only ASCII letters fold: bytes of other code pages must be equal.
    EXPECT_EQ(players.FindOrAdd("\xC9mile", "", 0, 0), 3);
    EXPECT_EQ(players.FindOrAdd("\xE9mile", "", 0, 0), 4);
}

TEST(GameDatabase, EventMatchingKeepsTheStoredSpelling) {
    CEventIndexFile events;
    events.entries = {{"China Cup", "Beijing", 1998, 100, 0}};
    EXPECT_EQ(events.FindOrAdd("CHINA CUP", "", 1998, 100, 5), 0);
    EXPECT_EQ(events.FindOrAdd("CHINA CUP", "Beijing", 1999, 100, 0), 1);
    EXPECT_EQ(events.entries[1].name, "China Cup");
    EXPECT_EQ(events.FindOrAdd("", "Beijing", 1998, 100, 0), -1);
}

// An index read holds each name and place it repeats once: the file is written back byte for byte, texts that
// differ by ASCII case or by other bytes (a NUL, another code page) stay apart, and the lookups find what they
// found before the entries were read; an event added shares its name's and place's texts.
TEST(GameDatabase, IndexesReadShareRepeatedTextsAndWriteTheSameBytes) {
    database_test::ScratchFolder folder;
    const std::string nul("Cup\0B", 5);
    CEventIndexFile written;
    CPlayerIndexFile writtenPlayers;
    written.SetPath(folder.File("x3.gid"));
    writtenPlayers.SetPath(folder.File("x2.gid"));
    written.entries = {{"Cup", "Beijing", 1, 100, 0},   {"Cup", "Beijing", 2, 100, 0},
                       {"CUP", "beijing", 3, 100, 0},   {nul, "", 1, 0, 0},
                       {"\xC9t\xE9", "Xi'an", 1, 0, 0}, {"\xE9t\xE9", "Xi'an", 1, 0, 0},
                       {"Cup", "Shanghai", 1, 200, 0},  {"", "", 0, 0, 0}};
    writtenPlayers.entries = {{"Li Wei", "Club", 0, 2500}, {"li wei", "club", 1, 0}, {"Wang", "Club", 2, 0}};
    ASSERT_TRUE(written.Save() && writtenPlayers.Save());

    CEventIndexFile events;
    CPlayerIndexFile players;
    events.SetPath(written.GetPath());
    players.SetPath(writtenPlayers.GetPath());
    ASSERT_TRUE(events.Load() && players.Load());
    EXPECT_EQ(events.Serialize(), database_test::FileBytes(written.GetPath()));
    EXPECT_EQ(players.Serialize(), database_test::FileBytes(writtenPlayers.GetPath()));
    ASSERT_EQ(events.Count(), 8);
    ASSERT_EQ(players.Count(), 3);
    const std::vector<EventIndexEntry> &e = events.entries;
    EXPECT_TRUE(e[0].name.SharesWith(e[1].name) && e[0].name.SharesWith(e[6].name) &&
                e[0].place.SharesWith(e[1].place));
    EXPECT_TRUE(e[4].place.SharesWith(e[5].place) && players.entries[0].club.SharesWith(players.entries[2].club));
    EXPECT_EQ(e[2].name, "CUP");
    EXPECT_EQ(e[3].name, nul);
    EXPECT_NE(e[4].name, e[5].name);
    EXPECT_TRUE(e[7].name.empty() && e[7].place.empty());

    struct Case {
        std::string name, place;
        int number;
        uint32_t date;
        int found;
    };
    const Case cases[] = {
        {"cup", "", 2, 100, 1},      {"CUP", "BEIJING", 3, 100, 2},  {"Cup", "Hangzhou", 1, 100, 8},
        {nul, "", 1, 0, 3},          {"Cup", "", 1, 0, 9},           {"\xE9T\xE9", "", 1, 0, 5},
        {"\xC9T\xC9", "", 1, 0, 10}, {"cup", "shanghai", 1, 200, 6}, {"", "Beijing", 1, 100, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(events.FindOrAdd(c.name, c.place, c.number, c.date, 0), c.found) << c.name << " " << c.number;
    // Events appended take the stored spelling, and the texts of their name's events where they are equal.
    EXPECT_EQ(e[8].name, "Cup");
    EXPECT_TRUE(e[8].name.SharesWith(e[6].name) && e[9].name.SharesWith(e[6].name));
    EXPECT_EQ(e[8].place, "Hangzhou");
    EXPECT_EQ(e[10].name, "\xC9T\xC9");
    EXPECT_EQ(players.FindOrAdd("LI WEI", "CLUB", 0, 0), 0);
    EXPECT_EQ(players.FindOrAdd("wang", "Other", 0, 0), 3);
}

// The lookup behind the matching follows a list that grows past its table many times and is cut back (a change
// taken back): each name is found at its first position, whatever its case, and a name cut off is added anew.
TEST(GameDatabase, NameLookupFollowsGrowingAndCutLists) {
    CPlayerIndexFile players;
    for (int k = 0; k < 3000; ++k) {
        const std::string club = k < 1000 ? "" : "Club " + std::to_string(k);
        ASSERT_EQ(players.FindOrAdd("Player " + std::to_string(k % 1000), club, 0, 0), k % 1000);
    }
    ASSERT_EQ(players.Count(), 1000);
    // Names that share the club rule's first fit: the same name with clubs that do not fit each other.
    players.entries[10].club = "Club A";
    EXPECT_EQ(players.FindOrAdd("PLAYER 10", "Club B", 0, 0), 1000);
    EXPECT_EQ(players.FindOrAdd("player 10", "club b", 0, 0), 1000);
    EXPECT_EQ(players.FindOrAdd("player 10", "", 0, 0), 10);
    players.entries.resize(600);
    EXPECT_EQ(players.FindOrAdd("Player 700", "", 0, 0), 600);
    EXPECT_EQ(players.FindOrAdd("PLAYER 599", "", 0, 0), 599);
    EXPECT_EQ(players.FindOrAdd("Player 10", "Club B", 0, 0), 601);
}

// An index is saved without holding its bytes whole: the hash made from its pieces is the hash of the file
// written, and Serialize's buffer is exactly the file's size. Counts of entries that end inside an 8-byte word
// and on one, the last entry marked or not (the tie leaves the mark out), names of each length form.
TEST(GameDatabase, IndexHashOfPiecesIsTheFilesHash) {
    for (int count : {0, 1, 2, 7, 8, 9, 3000}) {
        for (bool marked : {false, true}) {
            CGameIndexFile games;
            for (int i = 0; i < count; ++i) {
                GameIndexEntry entry;
                entry.recordId = i, entry.date = uint32_t(i * 7919), entry.flags = uint8_t(i % 3 == 0 ? 2 : 0);
                games.entries.push_back(entry);
            }
            if (count > 0) games.entries.back().flags = marked ? GameIndexEntry::FLAG_MARKED : 0;
            const std::vector<uint8_t> bytes = games.Serialize();
            EXPECT_EQ(bytes.size(), bytes.capacity()) << count;
            EXPECT_EQ(games.SerializedHash(), CGameIndexFile::ContentHash(bytes)) << count << " " << marked;
        }
    }
    CEventIndexFile events;
    for (std::size_t length : {0u, 1u, 15u, 16u, 254u, 255u, 0xFFFDu, 0xFFFEu, 70000u})
        events.entries.push_back({std::string(length, 'e'), std::string(length % 7, 'p'), 1, 2, 3});
    const std::vector<uint8_t> bytes = events.Serialize();
    EXPECT_EQ(bytes.size(), bytes.capacity());
    EXPECT_EQ(events.SerializedHash(), CEventIndexFile::ContentHash(bytes));
}

// Indexes of several megabytes are read a piece at a time, with entries of every length cut across the pieces'
// ends: each reads back whole, with the hash of the whole file, and a file cut short in a later piece is refused.
TEST(GameDatabase, LargeIndexesReadAcrossPiecesAsWritten) {
    database_test::ScratchFolder folder;
    CEventIndexFile written;
    written.SetPath(folder.File("big3.gid"));
    for (int i = 0; i < 90000; ++i)
        written.entries.push_back({"Event " + std::string(std::size_t(i % 61), char('a' + i % 26)) + std::to_string(i),
                                   std::string(std::size_t(i % 13), 'p'), i % 9, uint32_t(i), uint32_t(i / 3)});
    written.entries[4321].name = std::string(300000, 'L');
    ASSERT_TRUE(written.Save()) << written.GetLastError();
    const std::vector<uint8_t> bytes = database_test::FileBytes(written.GetPath());
    ASSERT_GT(bytes.size(), std::size_t(3) << 20);

    CEventIndexFile events;
    events.SetPath(written.GetPath());
    ASSERT_TRUE(events.Load()) << events.GetLastError();
    ASSERT_EQ(events.Count(), written.Count());
    for (std::size_t i = 0; i < written.entries.size(); ++i) {
        const EventIndexEntry &a = written.entries[i], &b = events.entries[i];
        ASSERT_TRUE(a.name == b.name && a.place == b.place && a.number == b.number && a.date == b.date &&
                    a.secondDate == b.secondDate)
            << "entry " << i;
    }
    EXPECT_EQ(events.LoadedHash(), CEventIndexFile::ContentHash(bytes));

    for (std::size_t cut : {(std::size_t(1) << 20) + 3, bytes.size() - 1}) {
        const std::string path = folder.File("cut3.gid");
        database_test::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        CEventIndexFile damaged;
        damaged.SetPath(path);
        EXPECT_FALSE(damaged.Load()) << cut;
        EXPECT_NE(damaged.GetLastError().find("damaged"), std::string::npos) << damaged.GetLastError();
    }
}

TEST(GameDatabase, GamesIndexLayout) {
    GameIndexEntry entry;
    entry.redId = 1, entry.blackId = 2, entry.eventId = -1, entry.date = 0x12345, entry.recordId = 7;
    entry.check0 = -3, entry.check1 = 4, entry.firstTwoMoves = 0x01144043;
    entry.packed = GameIndexEntry::Pack(6, 1000, -1);
    entry.flags = 2;
    kes::BinaryWriter out;
    entry.Write(out);
    ASSERT_EQ(out.Size(), 37u);
    EXPECT_EQ(out.Data()[8], 0xFF);
    EXPECT_EQ(out.Data()[20], 0xFD);
    EXPECT_EQ(out.Data()[23], 0xFF);
    EXPECT_EQ(out.Data()[36], 2);
    EXPECT_EQ(entry.Result(), 6);
    EXPECT_EQ(entry.PlyCount(), 1000);
    EXPECT_EQ(entry.OpeningIndex(), 0x1FF);
    GameIndexEntry read;
    kes::BinaryReader in(out.Data().data(), out.Size());
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.DuplicateKey(), entry.DuplicateKey());
    EXPECT_EQ(read.recordId, 7);
}

TEST(GameDatabase, AddReopenAndReadBack) {
    TestDatabase t;
    t.Add(100, 20);
    auto db = t.Reopen();
    ASSERT_EQ(db->Open(), 1) << db->GetLastError();
    ASSERT_EQ(db->GetGameCount(), 20);
    for (int i = 0; i < 20; ++i) {
        CGameFile read;
        ASSERT_EQ(db->ReadGame(i, read), 1) << db->GetLastError();
        ExpectSameGame(RandomGameFile(100 + i), read, "game " + std::to_string(i));
        const GameIndexEntry &entry = db->games.entries[i];
        EXPECT_EQ(db->GetPlayerName(entry.redId), read.header.name[1]);
        EXPECT_EQ(entry.PlyCount(), read.moveCount);
        EXPECT_EQ(entry.Result(), read.header.result);
        EXPECT_EQ(entry.date, read.header.date);
    }
}

TEST(GameDatabase, DuplicatesAndEmptyNames) {
    TestDatabase t;
    CGameFile file = RandomGameFile(5);
    file.header.name = {"", ""};
    EXPECT_EQ(AddGameFileToDatabase(t.db, file, 1), 1);
    EXPECT_EQ(AddGameFileToDatabase(t.db, file, 1), 0);
    EXPECT_EQ(t.db.GetGameCount(), 1);
    EXPECT_EQ(t.db.players.Count(), 2);
    EXPECT_EQ(AddGameFileToDatabase(t.db, file, 0), 1);
    EXPECT_EQ(t.db.GetGameCount(), 2);
    EXPECT_EQ(t.db.GetPlayerName(t.db.games.entries[0].redId), "First player");
    EXPECT_EQ(t.db.GetPlayerName(t.db.games.entries[0].blackId), "Second player");
    auto db = t.Reopen();
    ASSERT_EQ(db->Open(), 1);
    EXPECT_EQ(db->GetGameCount(), 2);
}

// The ply count of the games index comes from the record's structure, not from the first 223 byte
// anywhere (a name holding the bytes 223 .. 224 must not be taken for it).
TEST(GameDatabase, PlyCountFromTheRecordStructure) {
    TestDatabase t;
    CGameFile file = RandomGameFile(9, 30);
    file.header.name[1] = "\xDF\x01\x02\x03\x04\xE0";
    ASSERT_EQ(AddGameFileToDatabase(t.db, file, 0), 1);
    EXPECT_EQ(t.db.games.entries[0].PlyCount(), file.moveCount);
}

TEST(GameDatabase, ReplaceWritesFirstAndFindsMovedEntries) {
    TestDatabase t;
    t.Add(200, 4);
    const int32_t thirdId = t.db.games.entries[2].recordId;
    // Game 0 is purged, so the game that was at index 2 is now at 1; a replace still aimed at index 2 with
    // the record id it had must change that game, not the one now at 2.
    ASSERT_EQ(t.db.SetMarked(0, true), 1);
    ASSERT_EQ(t.db.PurgeMarkedGames(), 1);
    const CGameFile changed = RandomGameFile(900);
    EncodedGame encoded;
    std::string error;
    ASSERT_TRUE(EncodeGameFile(changed, encoded, error));
    ASSERT_EQ(t.db.AddEncodedGame(encoded, 1, 2, thirdId), 1) << t.db.GetLastError();
    ASSERT_EQ(t.db.GetGameCount(), 3);
    auto db = t.Reopen();
    ASSERT_EQ(db->Open(), 1);
    CGameFile read;
    ASSERT_EQ(db->ReadGame(1, read), 1);
    ExpectSameGame(changed, read, "replaced");
    ASSERT_EQ(db->ReadGame(2, read), 1);
    ExpectSameGame(RandomGameFile(203), read, "kept");
    // The old record's slots were freed: the old id reads no more, unless the new record reused them.
    if (db->games.entries[1].recordId != thirdId) {
        EXPECT_EQ(db->data.CountSlots(uint32_t(thirdId)), 0);
    }
}

TEST(GameDatabase, PurgeAdjacentAndKeepOthersWhole) {
    TestDatabase t;
    t.Add(300, 6);
    ASSERT_EQ(t.db.SetMarked(2, true), 1);
    ASSERT_EQ(t.db.SetMarked(3, true), 1);
    EXPECT_EQ(t.db.CountMarkedGames(), 2);
    EXPECT_EQ(t.db.PurgeMarkedGames(), 2);
    auto db = t.Reopen();
    ASSERT_EQ(db->Open(), 1);
    ASSERT_EQ(db->GetGameCount(), 4);
    const int expectedSeeds[] = {300, 301, 304, 305};
    for (int i = 0; i < 4; ++i) {
        CGameFile read;
        ASSERT_EQ(db->ReadGame(i, read), 1);
        ExpectSameGame(RandomGameFile(expectedSeeds[i]), read, "after purge");
    }
    EXPECT_EQ(db->CountMarkedGames(), 0);
}

// The purge's steps: told the entries checked, then the records freed; a step that answers false while the games
// are checked stops it with nothing changed, and one that goes on purges as before.
TEST(GameDatabase, PurgeStopsBeforeChangingAnything) {
    using Stage = CGameDatabase::PurgeStage;
    TestDatabase t;
    t.Add(500, 300);
    for (int i = 0; i < 300; i += 3)
        ASSERT_EQ(t.db.SetMarked(i, true), 1);
    CGameDatabase::PurgeResult result;
    EXPECT_EQ(t.db.PurgeMarkedGames([](Stage, int checked, int) { return checked < 256; }, &result), 0);
    EXPECT_TRUE(result.stopped);
    {
        auto db = t.Reopen();
        ASSERT_EQ(db->Open(), 1);
        EXPECT_EQ(db->GetGameCount(), 300);
        EXPECT_EQ(db->CountMarkedGames(), 100);
    }
    std::vector<std::tuple<Stage, int, int>> steps;
    EXPECT_EQ(t.db.PurgeMarkedGames(
                  [&](Stage stage, int done, int total) {
                      steps.emplace_back(stage, done, total);
                      return true;
                  },
                  &result),
              100);
    EXPECT_FALSE(result.stopped);
    EXPECT_FALSE(result.freeingStopped);
    EXPECT_EQ(steps.front(), std::make_tuple(Stage::Checking, 0, 300));
    EXPECT_NE(std::find(steps.begin(), steps.end(), std::make_tuple(Stage::Checking, 300, 300)), steps.end());
    EXPECT_EQ(steps.back(), std::make_tuple(Stage::Freeing, 100, 100));
    auto db = t.Reopen();
    ASSERT_EQ(db->Open(), 1);
    EXPECT_EQ(db->GetGameCount(), 200);
    EXPECT_EQ(db->CountMarkedGames(), 0);
}

// An index whose two entries name one record (a damaged index): purging the marked one must not free the
// record that the other still names.
TEST(GameDatabase, PurgeNeverFreesARecordStillNamed) {
    TestDatabase t;
    t.Add(400, 2);
    t.db.games.entries.push_back(t.db.games.entries[0]);
    t.db.games.entries.back().flags = GameIndexEntry::FLAG_MARKED;
    ASSERT_EQ(t.db.games.Save(), 1);
    // Damaged as if by the program itself: the data file names the index as its own.
    CGameDataFile::IndexTie tie;
    ASSERT_TRUE(CGameDataFile::ReadIndexTie(t.path, tie));
    tie.current[0] = tie.pending[0] = t.db.games.LoadedHash();
    ASSERT_TRUE(t.db.data.WriteIndexTie(tie));
    EXPECT_EQ(t.db.PurgeMarkedGames(), 1) << t.db.GetLastError();
    CGameFile read;
    ASSERT_EQ(t.db.ReadGame(0, read), 1) << t.db.GetLastError();
    ExpectSameGame(RandomGameFile(400), read, "still named");
}

// A mark changes the flags byte of the game's entry in the index file itself: no other byte, and the file is not
// replaced (a million games' index is not read and written per mark). An index that no longer holds what was read
// at that place is not patched.
TEST(GameDatabase, MarkWritesTheEntryInPlace) {
    TestDatabase t;
    t.Add(600, 3);
    const fs::path index = t.Index(1);
    const std::vector<uint8_t> before = FileBytes(index);
    const uint64_t identity = kes::test::FileIdentity(index);
    ASSERT_NE(identity, 0u);

    ASSERT_EQ(t.db.SetMarked(1, true), 1) << t.db.GetLastError();
    const std::vector<uint8_t> after = FileBytes(index);
    ASSERT_EQ(after.size(), before.size());
    constexpr std::size_t FLAGS = 8 + 37 + 36;
    for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_EQ(after[k], k == FLAGS ? before[k] | GameIndexEntry::FLAG_MARKED : before[k]) << "byte " << k;
    EXPECT_EQ(kes::test::FileIdentity(index), identity) << "the index file was replaced, not changed in place";
    EXPECT_EQ(t.Reopen()->CountMarkedGames(), 1);

    const std::vector<uint8_t> marked = FileBytes(index);
    const auto withCount = [](std::vector<uint8_t> bytes, int32_t count) {
        std::copy_n(reinterpret_cast<const uint8_t *>(&count), 4, bytes.begin() + 4);
        return bytes;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> otherRecord = marked;
    otherRecord[8 + 37 + 16] ^= 1;
    std::vector<uint8_t> longer = withCount(marked, 4);
    longer.insert(longer.end(), marked.begin() + 8, marked.begin() + 8 + 37);
    std::vector<uint8_t> shorter = withCount(marked, 2);
    shorter.resize(8 + 2 * 37);
    for (const Case &c : {Case{"the entry names another record", otherRecord}, Case{"an entry more", longer},
                          Case{"an entry less", shorter}}) {
        WriteBytes(index, c.file);
        EXPECT_EQ(t.db.games.WriteFlags(1, 0), 0) << c.what;
        EXPECT_EQ(FileBytes(index), c.file) << c.what;
        EXPECT_TRUE(t.db.games.entries[1].IsMarked()) << c.what;
    }
}

// The duplicate table counts the entries of each key, as they are added one by one (the table growing) and when
// built at once, entries with equal keys included; a key no entry holds counts 0.
TEST(GameDatabase, DuplicateTableCountsEveryKey) {
    std::vector<GameIndexEntry> entries;
    CDuplicateTable added;
    added.Build(entries);
    for (int i = 0; i < 1000; ++i) {
        GameIndexEntry entry;
        entry.redId = i % 37;
        entry.date = uint32_t(i % 5);
        entry.recordId = i; // not part of the key
        entries.push_back(entry);
        added.Add(entries, entries.size() - 1);
    }
    CDuplicateTable built;
    built.Build(entries);
    for (int red = 0; red < 38; ++red)
        for (uint32_t date = 0; date < 5; ++date) {
            GameIndexEntry probe;
            probe.redId = red;
            probe.date = date;
            const auto expected = std::count_if(entries.begin(), entries.end(),
                                                [&](const GameIndexEntry &e) { return e.IsDuplicateOf(probe); });
            EXPECT_EQ(added.Count(entries, probe.DuplicateKey()), expected) << red << " " << date;
            EXPECT_EQ(built.Count(entries, probe.DuplicateKey()), expected) << red << " " << date;
        }
}

TEST(GameDatabase, Notes) {
    TestDatabase t;
    const std::string noteFile = t.folder.File("dbnote.rtf");
    WriteText(noteFile, "{\\rtf1 first}\r\nsecond\n\nlast");
    ASSERT_EQ(t.db.ImportNoteFile(noteFile), 1);
    t.Add(500, 1);
    auto db = t.Reopen();
    EXPECT_EQ(db->ReadNote(), "\n{\\rtf1 first}\nsecond\n\nlast");
    ASSERT_EQ(db->GetGameCount(), 2);
    EXPECT_EQ(db->games.entries[0].flags, GameIndexEntry::FLAG_NOTE);
    EXPECT_EQ(db->games.entries[0].eventId, 0);
    CGameFile read;
    EXPECT_EQ(db->ReadGame(0, read), 0);
    EXPECT_EQ(db->ReadGame(1, read), 1);
    EXPECT_EQ(t.db.ImportNoteFile(t.folder.File("missing.rtf")), 0);
}

TEST(GameDatabase, CopyKeepsMarksAndNotes) {
    TestDatabase source, target;
    ASSERT_EQ(source.db.WriteNote("only a note"), 1);
    ASSERT_EQ(target.db.CopyGameFrom(source.db, 0, 1), 1) << target.db.GetLastError();
    source.Add(600, 2);
    ASSERT_EQ(source.db.SetMarked(2, true), 1);
    ASSERT_EQ(target.db.CopyGameFrom(source.db, 1, 1), 1);
    ASSERT_EQ(target.db.CopyGameFrom(source.db, 2, 1), 1);
    EXPECT_EQ(target.db.CopyGameFrom(source.db, 2, 1), 0); // a duplicate
    EXPECT_EQ(target.db.CopyGameFrom(source.db, 3, 1), 0); // no such entry
    auto db = target.Reopen();
    EXPECT_EQ(db->ReadNote(), "only a note");
    ASSERT_EQ(db->Open(), 1);
    ASSERT_EQ(db->GetGameCount(), 3);
    EXPECT_TRUE(db->games.entries[2].IsMarked());
    CGameFile read;
    ASSERT_EQ(db->ReadGame(2, read), 1);
    ExpectSameGame(RandomGameFile(601), read, "copied");
}

// A batch writes the same files as adding game by game, and a batch whose save fails leaves the old files.
TEST(GameDatabase, BatchWritesTheSameFiles) {
    TestDatabase single, batch;
    single.Add(700, 15);
    batch.db.BeginBatch();
    batch.Add(700, 15);
    EXPECT_FALSE(fs::exists(batch.Index(1)));
    ASSERT_EQ(batch.db.EndBatch(), 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(FileBytes(single.Index(n)), FileBytes(batch.Index(n))) << n;
    // The change counts differ: one a game, one a batch.
    const auto withoutChangeCount = [](std::vector<uint8_t> bytes) {
        std::fill_n(bytes.begin() + CGameDataFile::CHANGE_COUNT_OFFSET, 4, uint8_t(0));
        return bytes;
    };
    EXPECT_EQ(withoutChangeCount(FileBytes(single.path)), withoutChangeCount(FileBytes(batch.path)));

    const std::vector<uint8_t> games = FileBytes(batch.Index(1));
    batch.db.BeginBatch();
    fs::remove(batch.Index(2));
    fs::create_directory(batch.Index(2)); // the players index cannot be written
    batch.Add(800, 3);
    EXPECT_EQ(batch.db.EndBatch(), 0);
    EXPECT_FALSE(batch.db.GetLastError().empty());
    EXPECT_EQ(FileBytes(batch.Index(1)), games);
}

// Damaged files: each gives a clear error or a view of what is intact; nothing is written over them.
TEST(GameDatabase, DamagedFiles) {
    struct Case {
        const char *name;
        std::function<void(TestDatabase &)> damage;
        bool opens;
        int readable; // games of the 5 that still read
        // Games that read again once the added game's record has filled the file up to its end: the moves
        // of a record whose last slots were cut are read as far as they go.
        int healed = 0;
        // The games index was changed behind the data file's back: it is read, but nothing is changed.
        bool refused = false;
    };
    const auto patch = [](const std::string &path, uint64_t offset, std::vector<uint8_t> bytes) {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<Case> cases = {
        {"truncated data file", [](TestDatabase &t) { fs::resize_file(t.path, fs::file_size(t.path) - 300); }, true,
         -1, 1},
        {"data file cut inside its directory", [](TestDatabase &t) { fs::resize_file(t.path, 5000); }, false, 0},
        {"bad magic of the games index",
         [&](TestDatabase &t) {
             patch(t.Index(1), 0, {1, 2, 3, 4});
         },
         false, 0},
        {"count past the data",
         [&](TestDatabase &t) {
             patch(t.Index(1), 4, {0xFF, 0xFF, 0, 0});
         },
         false, 0},
        {"negative count",
         [&](TestDatabase &t) {
             patch(t.Index(2), 4, {0xFF, 0xFF, 0xFF, 0xFF});
         },
         false, 5},
        {"truncated players index", [](TestDatabase &t) { fs::resize_file(t.Index(2), fs::file_size(t.Index(2)) - 2); },
         false, 5},
        {"corrupt record chain",
         [&](TestDatabase &t) {
             // The first record's first slot now points back at itself.
             const auto id = uint32_t(t.db.games.entries[0].recordId);
             patch(t.path, CGameDataFile::PageOffset(0) + 4 * id, {uint8_t(id), 0, 0, 0x02});
         },
         true, 4},
        {"index entry past the data",
         [&](TestDatabase &t) {
             patch(t.Index(1), 8 + 37 * 2 + 16, {0x00, 0x00, 0x50, 0x00});
         },
         true, 4, 0, true},
        {"player id past the players index",
         [&](TestDatabase &t) {
             patch(t.Index(1), 8 + 37 * 3, {0x00, 0x10, 0, 0});
         },
         true, 5, 0, true},
    };
    for (const Case &c : cases) {
        TestDatabase t;
        t.Add(1000, 5);
        c.damage(t);
        const std::vector<uint8_t> gamesBefore = FileBytes(t.Index(1));
        auto db = t.Reopen();
        EXPECT_EQ(db->Open(), c.opens ? 1 : 0) << c.name << ": " << db->GetLastError();
        EXPECT_EQ(db->ForeignIndexReason().empty(), !c.refused) << c.name << ": " << db->ForeignIndexReason();
        if (!c.opens) {
            EXPECT_FALSE(db->GetLastError().empty()) << c.name;
        }
        int readable = 0;
        bool firstReadable = false;
        for (int i = 0; i < db->GetGameCount(); ++i) {
            CGameFile read;
            if (db->ReadGame(i, read)) {
                ++readable;
                firstReadable = firstReadable || i == 0;
                db->GetPlayerName(db->games.entries[i].redId);
            } else {
                EXPECT_FALSE(db->GetLastError().empty()) << c.name;
            }
        }
        if (c.readable >= 0) {
            EXPECT_EQ(readable, c.readable) << c.name;
        }
        // Adding to a database whose files could not be read leaves them as they are.
        const int added = AddGameFileToDatabase(*db, RandomGameFile(2000), 1);
        if (!c.opens || c.refused) {
            EXPECT_EQ(added, 0) << c.name;
            if (c.refused) {
                EXPECT_EQ(db->SetMarked(0, true), 0) << c.name;
                EXPECT_EQ(db->PurgeMarkedGames(), 0) << c.name;
            }
            EXPECT_EQ(FileBytes(t.Index(1)), gamesBefore) << c.name;
            continue;
        }
        // Purging the first game never frees another record's slots.
        db->SetMarked(0, true);
        db->PurgeMarkedGames();
        auto again = t.Reopen();
        ASSERT_EQ(again->Open(), 1) << c.name;
        int still = 0;
        for (int i = 0; i < again->GetGameCount(); ++i) {
            CGameFile read;
            still += again->ReadGame(i, read);
        }
        EXPECT_EQ(still, readable - (firstReadable ? 1 : 0) + added + c.healed) << c.name;
    }
}

} // namespace

// The listeners of a program's database object: a new path is told, the same path again is not; a listener that
// removes itself or another while it is told (the database window closing on a new path) is safe, and one removed
// before its turn is not told.
TEST(GameDatabase, ListenersAreToldOfANewPathAndMayLeaveWhileTold) {
    struct Listener : IDatabaseListener {
        std::vector<DatabaseChange> told;
        std::function<void()> onChange;
        void OnDatabaseChange(DatabaseChange change) override {
            told.push_back(change);
            if (onChange) onChange();
        }
    };
    CGameDatabase db;
    Listener window, document, title;
    db.AddListener(window);
    db.AddListener(document);
    db.AddListener(title);
    db.AddListener(window);
    db.SetPath("a.gdb");
    db.SetPath("a.gdb");
    db.Announce(DatabaseChange::Games);
    EXPECT_EQ(window.told, (std::vector{DatabaseChange::Path, DatabaseChange::Games})) << "told once each";

    window.onChange = [&] {
        db.RemoveListener(window);
        db.RemoveListener(document);
    };
    db.SetPath("b.gdb");
    EXPECT_EQ(window.told.size(), 3u);
    EXPECT_EQ(document.told.size(), 2u) << "removed before its turn";
    EXPECT_EQ(title.told, (std::vector{DatabaseChange::Path, DatabaseChange::Games, DatabaseChange::Path}));
    db.Announce(DatabaseChange::Marks);
    EXPECT_EQ(window.told.size(), 3u);
    EXPECT_EQ(title.told.back(), DatabaseChange::Marks);
}

} // namespace database_test

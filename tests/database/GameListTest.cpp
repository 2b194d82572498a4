// The game list: row texts, the All Games fill, sorting, jumping to a record, the summary, the deletion
// mark and the database note as rich text.
#include "database/GameList.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/NameMatch.h"
#include "engine/OpeningNames.h"
#include "game/GameHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace database_test {

namespace {

GameIndexEntry Entry(int32_t red, int32_t black, int32_t event, uint32_t date, int result, int plies, int opening) {
    GameIndexEntry entry;
    entry.redId = red;
    entry.blackId = black;
    entry.eventId = event;
    entry.date = date;
    entry.packed = GameIndexEntry::Pack(result, plies, opening);
    return entry;
}

GameIndexEntry Note() {
    GameIndexEntry entry;
    entry.flags = GameIndexEntry::FLAG_NOTE;
    return entry;
}

GameListSource Source() {
    GameListSource source;
    auto names = std::make_shared<GameListNames>();
    names->players = {"Hu Ronghua", "liu dahua", "Xu Yinchuan"};
    names->events = {{"National", 0}, {"City Cup", 1998}, {"", 3}};
    source.names = names;
    return source;
}

// The names a list refers to are the indexes' names by id: events of one name (its rounds, its dates) show their
// own numbers, names equal but for case stay apart, and a name of 256 bytes or more is whole.
TEST(GameList, NamesFromTheIndexesById) {
    CGameDatabase database;
    const std::string longName(300, 'n');
    database.players.entries = {{"Hu Ronghua", "", 0, 0}, {"", "", 0, 0}, {longName, "Club", 0, 0}};
    database.events.entries = {{"Cup", "", 1, 100, 0}, {"Cup", "Town", 2, 100, 0}, {"cup", "", 0, 0, 0},
                               {"", "", 7, 0, 0},      {"Cup", "", 0, 200, 0},     {longName, "", 3, 0, 0}};
    const std::shared_ptr<const GameListNames> names = GameListNames::From(database);
    ASSERT_EQ(names->players.size(), 3u);
    EXPECT_EQ(names->Player(0), "Hu Ronghua");
    EXPECT_EQ(names->Player(1), "");
    EXPECT_EQ(names->Player(2), longName);
    EXPECT_EQ(names->Player(3), "") << "beyond the players";
    EXPECT_EQ(names->Player(-1), "");
    const std::vector<std::string> texts = {"Cup 1", "Cup 2", "cup", "", "Cup", longName + " 3"};
    ASSERT_EQ(names->events.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(EventText(*names, int32_t(i)), texts[i]) << "event " << i;
    EXPECT_EQ(EventText(*names, int32_t(texts.size())), "");
}

TEST(GameList, ResultLetters) {
    const char *expected[] = {"", "D", "D", "W", "W", "L", "L", ""};
    for (int result = 0; result < 8; ++result)
        EXPECT_EQ(ResultLetter(result), expected[result]) << result;
}

TEST(GameList, RowTexts) {
    GameListSource source = Source();
    struct Case {
        const char *name;
        GameIndexEntry entry;
        int column;
        std::string text;
    };
    const Case cases[] = {
        {"red player", Entry(0, 1, -1, 0, 3, 10, 0x1FF), COLUMN_RED, "Hu Ronghua"},
        {"black player", Entry(0, 1, -1, 0, 3, 10, 0x1FF), COLUMN_BLACK, "liu dahua"},
        {"player beyond the index", Entry(7, -3, -1, 0, 3, 10, 0x1FF), COLUMN_RED, ""},
        {"result", Entry(0, 1, -1, 0, 5, 10, 0x1FF), COLUMN_RESULT, "L"},
        {"event without a number", Entry(0, 1, 0, 0, 0, 10, 0x1FF), COLUMN_EVENT, "National"},
        {"event with its number", Entry(0, 1, 1, 0, 0, 10, 0x1FF), COLUMN_EVENT, "City Cup 1998"},
        {"no event", Entry(0, 1, -1, 0, 0, 10, 0x1FF), COLUMN_EVENT, ""},
        {"event without a name", Entry(0, 1, 2, 0, 0, 10, 0x1FF), COLUMN_EVENT, ""},
        {"event beyond the index", Entry(0, 1, 3, 0, 0, 10, 0x1FF), COLUMN_EVENT, ""},
        {"date", Entry(0, 1, -1, PackDate(1998, 3, 7), 0, 10, 0x1FF), COLUMN_TIME, "1998-03-07"},
        {"no date", Entry(0, 1, -1, 0, 0, 10, 0x1FF), COLUMN_TIME, ""},
        {"month 13", Entry(0, 1, -1, PackDate(1998, 13, 7), 0, 10, 0x1FF), COLUMN_TIME, ""},
        {"day 0", Entry(0, 1, -1, PackDate(1998, 3, 0), 0, 10, 0x1FF), COLUMN_TIME, ""},
        {"length", Entry(0, 1, -1, 0, 0, 87, 0x1FF), COLUMN_LENGTH, "87"},
        {"length modulo 1024", Entry(0, 1, -1, 0, 0, 1030, 0x1FF), COLUMN_LENGTH, "6"},
        {"opening", Entry(0, 1, -1, 0, 0, 10, 7), COLUMN_OPENING, OPENING_NAMES[7]},
        {"opening 0", Entry(0, 1, -1, 0, 0, 10, 0), COLUMN_OPENING, OPENING_NAMES[0]},
        {"no opening", Entry(0, 1, -1, 0, 0, 10, 0x1FF), COLUMN_OPENING, ""},
        {"opening beyond the names", Entry(0, 1, -1, 0, 0, 10, 41), COLUMN_OPENING, ""},
        {"opening 510", Entry(0, 1, -1, 0, 0, 10, 510), COLUMN_OPENING, ""},
        {"no mark text", Entry(0, 1, -1, 0, 0, 10, 0x1FF), COLUMN_MARK, ""},
    };
    for (const Case &c : cases) {
        source.games = {c.entry};
        const GameListRow row = FormatGameRow(source, 0, 12);
        EXPECT_EQ(RowText(*source.names, row, c.column), c.text) << c.name;
        EXPECT_EQ(RowText(*source.names, row, COLUMN_ID), "12") << c.name;
        EXPECT_EQ(row.gameIndex, 0) << c.name;
    }
    EXPECT_EQ(RowText(*source.names, FormatGameRow(source, 5, 1), COLUMN_ID), "");
}

TEST(GameList, FillSkipsTheNoteAndNumbersTheRows) {
    GameListSource source = Source();
    source.games = {Entry(0, 1, -1, PackDate(2001, 5, 1), 3, 10, 0x1FF), Note(),
                    Entry(1, 2, -1, PackDate(1990, 1, 2), 1, 20, 0x1FF),
                    Entry(2, 0, -1, PackDate(1990, 14, 2), 5, 30, 0x1FF), Entry(2, 1, -1, 0, 5, 40, 0x1FF)};
    std::vector<int> progress;
    const GameListFill fill = FillGameList(source, {}, [&](int found) { progress.push_back(found); });
    ASSERT_TRUE(fill.complete);
    ASSERT_EQ(fill.rows.size(), 4u);
    const int indexes[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fill.rows[std::size_t(i)].gameIndex, indexes[i]);
        EXPECT_EQ(fill.rows.Text(std::size_t(i), COLUMN_ID), std::to_string(i + 1));
    }
    EXPECT_EQ(fill.earliestDate, PackDate(1990, 1, 2));
    EXPECT_EQ(fill.latestDate, PackDate(2001, 5, 1));
    EXPECT_EQ(progress, std::vector<int>{1});
    EXPECT_EQ(SummaryText(4, 3, fill.earliestDate, fill.latestDate),
              "Total games:\t4\nTotal players:\t3\nFrom date:\t1990-01-02\nTo date:\t2001-05-01\n");

    int asked = 0;
    const GameListFill stopped = FillGameList(source, [&] { return ++asked > 2; });
    EXPECT_FALSE(stopped.complete);
    EXPECT_LE(stopped.rows.size(), 2u);
}

// The players index may hold names that no listed game uses (games purged, a save killed before its games index):
// the fill counts each player who has a game once, whichever side, marked games too; the note and ids beyond the
// index count none.
TEST(GameList, FillCountsThePlayersWhoHaveGames) {
    GameListSource source = Source();
    const struct {
        const char *what;
        std::vector<GameIndexEntry> games;
        int players;
    } cases[] = {
        {"no game", {}, 0},
        {"one game", {Entry(0, 1, -1, 0, 3, 10, 0x1FF)}, 2},
        {"the same two again, sides swapped", {Entry(0, 1, -1, 0, 3, 10, 0x1FF), Entry(1, 0, -1, 0, 5, 10, 0x1FF)}, 2},
        {"one player on both sides", {Entry(2, 2, -1, 0, 3, 10, 0x1FF)}, 1},
        {"the note names no player", {Note(), Entry(2, 1, -1, 0, 3, 10, 0x1FF)}, 2},
        {"ids beyond the index", {Entry(7, -1, -1, 0, 3, 10, 0x1FF), Entry(1, 3, -1, 0, 3, 10, 0x1FF)}, 1},
    };
    for (const auto &c : cases) {
        source.games = c.games;
        const GameListFill fill = FillGameList(source, {});
        EXPECT_EQ(fill.players, c.players) << c.what;
    }
    GameIndexEntry marked = Entry(0, 2, -1, 0, 3, 10, 0x1FF);
    marked.flags = GameIndexEntry::FLAG_MARKED;
    source.games = {marked};
    EXPECT_EQ(FillGameList(source, {}).players, 2) << "a marked game is listed, and its players counted";
}

TEST(GameList, NoteOnlyDatabase) {
    GameListSource source = Source();
    source.games = {Note()};
    const GameListFill fill = FillGameList(source, {});
    EXPECT_TRUE(fill.complete);
    EXPECT_TRUE(fill.rows.empty());
    EXPECT_EQ(RecordCountText(0), "of 0 (Enter a number to jump that record)");
    EXPECT_EQ(SummaryText(0, 0, fill.earliestDate, fill.latestDate), "Total games:\t0\nTotal players:\t0\n");
}

// Ten rows whose IDs sort differently as numbers and as texts, with names in mixed case.
CGameListModel TenRows() {
    GameListRows rows;
    auto names = std::make_shared<GameListNames>();
    names->players = {"delta", "Alpha", "charlie", "Bravo", "echo", "alpha", "Foxtrot", "golf", "Hotel", "india"};
    rows.names = names;
    for (int i = 0; i < 10; ++i) {
        GameListRow row;
        row.gameIndex = 100 + i;
        row.id = 10 - i;
        row.redId = i;
        row.matchPlies = int16_t(i * 3 % 7);
        row.matchMirrored = i % 2;
        rows.items.push_back(row);
    }
    CGameListModel model;
    model.SetRows(rows);
    return model;
}

std::vector<std::string> Column(const CGameListModel &model, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < model.Count(); ++i)
        texts.push_back(model.Text(i, column));
    return texts;
}

TEST(GameList, HeaderClicksSort) {
    CGameListModel model = TenRows();
    EXPECT_EQ(model.SortColumn(), -1);
    model.ClickColumn(COLUMN_ID);
    EXPECT_EQ(Column(model, COLUMN_ID), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_TRUE(model.SortAscending());
    model.ClickColumn(COLUMN_ID);
    EXPECT_EQ(Column(model, COLUMN_ID), (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_FALSE(model.SortAscending());
    model.ClickColumn(COLUMN_RED);
    EXPECT_TRUE(model.SortAscending());
    // Ignoring case; the two alphas keep the order the descending ID sort gave them.
    EXPECT_EQ(Column(model, COLUMN_RED), (std::vector<std::string>{"Alpha", "alpha", "Bravo", "charlie", "delta", "echo",
                                                                    "Foxtrot", "golf", "Hotel", "india"}));
    model.ClickColumn(COLUMN_RED);
    EXPECT_EQ(model.Text(0, COLUMN_RED), "india");
    EXPECT_EQ(model.Text(9, COLUMN_RED), "alpha");
    model.ClickColumn(COLUMN_MATCH);
    EXPECT_EQ(Column(model, COLUMN_MATCH),
              (std::vector<std::string>{"0M", "0", "1M", "2M", "3", "3M", "4", "5", "6M", "6"}));
    // Marks by games-index entry.
    model.ClickColumn(COLUMN_MARK, [](int gameIndex) { return gameIndex == 104 || gameIndex == 101; });
    EXPECT_EQ(model.Row(8).gameIndex + model.Row(9).gameIndex, 205);
    // New rows keep the sort.
    model.Sort(COLUMN_ID, true);
    model.SetRows(TenRows().Rows());
    EXPECT_EQ(model.Text(0, COLUMN_ID), "1");
}

// Texts sort by their bytes with ASCII letters in lower case ('Z' after '[' and '_'), bytes above 127 after
// ASCII, a text before the longer ones it begins; dates as the column shows them (year 999 after year 1000, no
// date first); numbers by value. Equal keys (texts equal ignoring case, numbers of one value) keep their order in
// both directions.
TEST(GameList, SortTiesAndCaseInBothDirections) {
    struct Case {
        int column;
        std::size_t rowCount;
        std::function<void(GameListNames &, GameListRow &, std::size_t i)> make; // row i shows entry i
        std::vector<int> ascending;                                               // the entries in order
        std::vector<int> descending;
    };
    const std::vector<std::string> events = {"b", "B", "a", "", "ab", "AB", "ab\xC3\xA9", "a b", "[", "Z", "z", "_"};
    const uint32_t dates[] = {PackDate(1000, 1, 1), PackDate(999, 12, 31), 0, PackDate(2000, 13, 1),
                              PackDate(1000, 1, 1)};
    const int plies[] = {12, 12, 0, 7, 0, 3};
    const std::vector<Case> cases = {
        {COLUMN_EVENT, events.size(),
         [&](GameListNames &names, GameListRow &row, std::size_t i) {
             names.events.push_back({events[i], 0});
             row.eventId = int32_t(i);
         },
         {3, 8, 11, 2, 7, 4, 5, 6, 0, 1, 9, 10},
         {9, 10, 0, 1, 6, 4, 5, 7, 2, 11, 8, 3}},
        {COLUMN_TIME, 5, [&](GameListNames &, GameListRow &row, std::size_t i) { row.date = dates[i]; },
         {2, 3, 0, 4, 1},
         {1, 0, 4, 2, 3}},
        {COLUMN_LENGTH, 6,
         [&](GameListNames &, GameListRow &row, std::size_t i) { row.packed = GameIndexEntry::Pack(0, plies[i], 0); },
         {2, 4, 5, 3, 0, 1},
         {0, 1, 3, 5, 2, 4}},
    };
    for (const Case &c : cases) {
        GameListRows rows;
        auto names = std::make_shared<GameListNames>();
        rows.items.resize(c.rowCount);
        for (std::size_t i = 0; i < c.rowCount; ++i) {
            rows.items[i].gameIndex = int(i);
            c.make(*names, rows.items[i], i);
        }
        rows.names = names;
        for (const bool up : {true, false}) {
            CGameListModel model;
            model.SetRows(rows);
            model.Sort(c.column, up);
            std::vector<int> order;
            for (const GameListRow &row : model.Rows())
                order.push_back(row.gameIndex);
            EXPECT_EQ(order, up ? c.ascending : c.descending) << c.column << (up ? " ascending" : " descending");
        }
    }
}

// Many rows of few short names in both cases, many rows sharing a name: the order is the one a plain stable sort
// by the lower-case texts gives, however often the rows were sorted before; a sort stopped gives no rows. Events
// share their names and differ by number; their names begin one another followed by blanks, digits and control
// characters ("a" and "a 1", "a\t"), so that a name's order and its text's differ.
TEST(GameList, TextSortAgreesWithAStableSortOfLowerCaseTexts) {
    for (const int column : {COLUMN_RED, COLUMN_EVENT}) {
        GameListRows rows;
        auto names = std::make_shared<GameListNames>();
        uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
        const char letters[] = "aAbB _[1\t";
        const int numbers[] = {0, 0, 1, 2, 10, 12, -3};
        for (int i = 0; i < 400; ++i) {
            std::string name;
            for (uint32_t n = next() % 4; n > 0; --n)
                name += letters[next() % 9];
            names->players.push_back(name);
            const uint32_t shared = names->events.AddName(name);
            for (uint32_t n = next() % 3 + 1; n > 0; --n)
                names->events.Add(shared, numbers[next() % 7]);
        }
        rows.names = names;
        const auto text = [&](const GameListRow &row) {
            return AsciiLowerCopy(column == COLUMN_RED ? std::string(names->Player(row.redId))
                                                       : EventText(*names, row.eventId));
        };
        rows.items.resize(3000);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows.items[i].gameIndex = int(i);
            // Now and then an id beyond the names: it shows no name.
            rows.items[i].redId = int32_t(next() % 410);
            rows.items[i].eventId = int32_t(next() % (names->events.size() + 10)) - 1;
        }
        CGameListModel model;
        model.SetRows(rows);
        for (const bool up : {true, false, false, true}) {
            std::vector<GameListRow> expected(model.Rows().begin(), model.Rows().end());
            std::stable_sort(expected.begin(), expected.end(), [&](const GameListRow &a, const GameListRow &b) {
                return up ? text(a) < text(b) : text(b) < text(a);
            });
            model.Sort(column, up);
            ASSERT_EQ(model.Count(), int(expected.size()));
            for (int i = 0; i < model.Count(); ++i)
                ASSERT_EQ(model.Row(i).gameIndex, expected[std::size_t(i)].gameIndex)
                    << column << " row " << i << (up ? " ascending" : "");
        }
        EXPECT_TRUE(SortGameRows(rows, column, true, {}, [] { return true; }).empty());
    }
}

TEST(GameList, JumpFindsTheIdWhereverItIsSorted) {
    CGameListModel model = TenRows();
    for (int column : {COLUMN_ID, COLUMN_RED, COLUMN_MATCH}) {
        model.ClickColumn(column);
        const int row = model.FindById("7");
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.Text(row, COLUMN_ID), "7");
        EXPECT_EQ(model.Row(row).gameIndex, 103);
        EXPECT_EQ(model.FindByGameIndex(103), row);
    }
    EXPECT_EQ(model.FindById(" 7"), -1);
    EXPECT_EQ(model.FindById("07"), -1);
    EXPECT_EQ(model.FindById("11"), -1);
    EXPECT_EQ(model.FindById(""), -1);
    EXPECT_EQ(model.FindByGameIndex(5), -1);
    // A game shown by two rows is found at the first of them in the list's order, whichever order that is.
    GameListRows twice;
    for (int i = 0; i < 6; ++i) {
        GameListRow row;
        row.gameIndex = i % 3 == 0 ? 7 : i;
        row.id = 6 - i;
        twice.items.push_back(row);
    }
    CGameListModel shown;
    shown.SetRows(twice);
    EXPECT_EQ(shown.FindByGameIndex(7), 0);
    shown.ClickColumn(COLUMN_ID);
    EXPECT_EQ(shown.FindByGameIndex(7), 2);
    EXPECT_EQ(shown.Row(2).id, 3);
    EXPECT_EQ(shown.FindByGameIndex(4), 1);
    EXPECT_EQ(shown.FindByGameIndex(8), -1);
}

// Rows sorted again and again share the rows they were made from and show what a sort of copies shows, row by row:
// the marks' and the texts' order, from a sort of a sort, both ways.
TEST(GameList, SortsOfSortsShowTheRowsASortOfCopiesShows) {
    auto rows = std::make_shared<GameListRows>();
    rows->names = Source().names;
    for (int i = 0; i < 40; ++i) {
        GameListRow row;
        row.gameIndex = i;
        row.id = i + 1;
        row.redId = (i * 7) % 4 - 1;
        row.eventId = (i * 5) % 3;
        row.packed = GameIndexEntry::Pack(i % 7, (i * 13) % 9, 0);
        rows->items.push_back(row);
    }
    const auto isMarked = [](int gameIndex) { return gameIndex % 3 == 0; };
    std::shared_ptr<const GameListRows> shared = rows;
    GameListRows copies = *rows;
    const std::vector<std::pair<int, bool>> sorts = {
        {COLUMN_RED, true}, {COLUMN_MARK, false}, {COLUMN_EVENT, true}, {COLUMN_LENGTH, false}, {COLUMN_RESULT, true}};
    for (const auto &[column, up] : sorts) {
        shared = SortedGameRows(shared, column, up, isMarked);
        copies.items = SortGameRows(copies, column, up, isMarked);
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->base, rows) << "column " << column << ": the rows are shared, not copied";
        ASSERT_EQ(shared->size(), copies.size());
        for (std::size_t i = 0; i < copies.size(); ++i)
            EXPECT_EQ((*shared)[i].gameIndex, copies[i].gameIndex) << "column " << column << ", row " << i;
    }
    EXPECT_EQ(SortedGameRows(shared, COLUMN_RED, true, {}, [] { return true; }), nullptr) << "stopped";
}

TEST(GameList, RecordNumbers) {
    const std::pair<const char *, int> cases[] = {
        {"1", 1}, {"1006400", 1006400}, {"999999999", 999999999}, {"0", -1},        {"007", -1},
        {"-3", -1}, {"+3", -1},         {" 3", -1},               {"abc", -1},      {"99999999999", -1},
        {"", -1},   {"12a", -1},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(ParseRecordNumber(text), number) << text;
}

TEST(GameList, PlayerTest) {
    CGameListModel model = TenRows();
    const int row = model.FindById("10"); // red "delta", no black player
    EXPECT_TRUE(model.HasPlayer(row, ""));
    EXPECT_TRUE(model.HasPlayer(row, "*"));
    EXPECT_TRUE(model.HasPlayer(row, "DELTA"));
    EXPECT_FALSE(model.HasPlayer(row, "delt"));
    EXPECT_FALSE(model.HasPlayer(row, "echo"));
}

TEST(GameList, NoteAsRichText) {
    struct Case {
        const char *name;
        std::string note;
        std::string rtf;
    };
    const Case cases[] = {
        {"rich text", "{\\rtf1 x}", "{\\rtf1 x}"},
        {"rich text after a line feed", "\n{\\rtf1 x}", "\n{\\rtf1 x}"},
        {"one byte of any kind just before it", "x{\\rtf1 x}", "x{\\rtf1 x}"},
        {"control bytes and high bytes before it", "\x01\xFFx{\\rtf1 x}", "\x01\xFFx{\\rtf1 x}"},
        {"text before it", "ab{\\rtf1 x}", "{\\rtf1 ab\\{\\\\rtf1 x\\}}"},
        {"plain lines", "\nFirst line\nSecond\tline", "{\\rtf1 \\par First line\\par Second\\tab line}"},
        {"a path and braces", "C:\\db {old}", "{\\rtf1 C:\\\\db \\{old\\}}"},
        {"carriage returns dropped", "a\r\nb", "{\\rtf1 a\\par b}"},
        {"UTF-8", "caf\xC3\xA9", "{\\rtf1 caf\\u233?}"},
        {"Windows code page", "caf\xE9", "{\\rtf1 caf\\'e9}"},
        {"empty", "", "{\\rtf1 }"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteToRtf(c.note), c.rtf) << c.name;
}

// What another object read of the files is taken in place of reading them, while the files are as it read them.
TEST(GameList, IndexesReadElsewhereAreTakenOnlyWhileTheFilesAreAsRead) {
    ScratchFolder folder;
    const std::string path = folder.File("Taken.gdb");
    CGameDatabase writer;
    writer.SetPath(path);
    ASSERT_TRUE(writer.Create());
    for (uint32_t seed = 1; seed <= 3; ++seed)
        ASSERT_TRUE(AddGameFileToDatabase(writer, RandomGameFile(seed), 0)) << writer.GetLastError();

    CGameDatabase window;
    window.SetPath(path);
    CGameDatabase reader;
    reader.SetPath(path);
    ASSERT_TRUE(reader.Open());
    const std::size_t slots = reader.data.SlotCount();
    ASSERT_GT(slots, 0u);
    const unsigned generation = window.Generation();
    ASSERT_TRUE(window.TakeIndexesFrom(reader));
    EXPECT_EQ(window.GetGameCount(), 3);
    // The data file's directory is taken too, not read again.
    EXPECT_EQ(window.data.SlotCount(), slots);
    EXPECT_EQ(reader.data.SlotCount(), 0u);
    EXPECT_EQ(window.players.Count(), writer.players.Count());
    EXPECT_GT(window.Generation(), generation);
    EXPECT_FALSE(window.ChangedOnDisk());
    CGameFile file;
    EXPECT_TRUE(window.ReadGame(2, file)) << window.GetLastError();

    // A change through what was taken keeps the indexes tied to the data file.
    ASSERT_TRUE(window.SetMarked(1, true)) << window.GetLastError();
    CGameDatabase check;
    check.SetPath(path);
    ASSERT_TRUE(check.Open());
    EXPECT_EQ(check.ForeignIndexReason(), "");
    EXPECT_TRUE(check.games.entries[1].IsMarked());
    ASSERT_TRUE(window.SetMarked(1, false)) << window.GetLastError();

    // Read, then the files change: what was read is not taken, and the window's object stays as it was.
    CGameDatabase stale;
    stale.SetPath(path);
    ASSERT_TRUE(stale.Open());
    ASSERT_TRUE(AddGameFileToDatabase(writer, RandomGameFile(4), 0));
    EXPECT_FALSE(window.TakeIndexesFrom(stale));
    EXPECT_EQ(window.GetGameCount(), 3);
    EXPECT_TRUE(window.ChangedOnDisk());

    // Another database's reader is never taken.
    CGameDatabase other;
    other.SetPath(folder.File("Other.gdb"));
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(AddGameFileToDatabase(other, RandomGameFile(9), 0));
    EXPECT_FALSE(window.TakeIndexesFrom(other));

    // A games index of another database, read elsewhere: the window's object knows it for foreign, and changes
    // nothing through it.
    // Removed first: the C++ library of MinGW does not overwrite with copy_file.
    fs::remove(CGameDatabase::IndexPath(path, 1));
    fs::copy_file(CGameDatabase::IndexPath(other.GetPath(), 1), CGameDatabase::IndexPath(path, 1));
    CGameDatabase foreignReader;
    foreignReader.SetPath(path);
    ASSERT_TRUE(foreignReader.Open());
    ASSERT_NE(foreignReader.ForeignIndexReason(), "");
    CGameDatabase taking;
    taking.SetPath(path);
    ASSERT_TRUE(taking.TakeIndexesFrom(foreignReader));
    EXPECT_EQ(taking.ForeignIndexReason(), foreignReader.ForeignIndexReason());
    EXPECT_FALSE(taking.SetMarked(0, true));
}

TEST(GameList, MarkTwiceAndOnAnIndexThatCannotBeWritten) {
    ScratchFolder folder;
    const std::string path = folder.File("Marks.gdb");
    CGameDatabase database;
    database.SetPath(path);
    ASSERT_TRUE(database.Create());
    ASSERT_TRUE(database.Open());
    for (uint32_t seed = 1; seed <= 2; ++seed)
        ASSERT_TRUE(AddGameFileToDatabase(database, RandomGameFile(seed), 0)) << database.GetLastError();
    const fs::path index = CGameDatabase::IndexPath(path, 1);
    const std::vector<uint8_t> unmarked = FileBytes(index);

    EXPECT_EQ(ToggleDeletionMark(database, 1), 1);
    EXPECT_TRUE(database.games.entries[1].IsMarked());
    const std::vector<uint8_t> marked = FileBytes(index);
    EXPECT_NE(marked, unmarked);
    CGameDatabase reread;
    reread.SetPath(path);
    ASSERT_TRUE(reread.Open());
    EXPECT_TRUE(reread.games.entries[1].IsMarked());
    EXPECT_FALSE(reread.games.entries[0].IsMarked());

    EXPECT_EQ(ToggleDeletionMark(database, 1), 0);
    EXPECT_FALSE(database.games.entries[1].IsMarked());
    EXPECT_EQ(FileBytes(index), unmarked);

    // The index cannot be replaced (a folder stands in its place): the mark stays as it was.
    fs::remove(index);
    fs::create_directories(index / "blocked");
    EXPECT_EQ(ToggleDeletionMark(database, 0), -1);
    // The object read the files again when it took the lock, and holds what it could read: no entry is marked.
    EXPECT_TRUE(std::none_of(database.games.entries.begin(), database.games.entries.end(),
                             [](const GameIndexEntry &entry) { return entry.IsMarked(); }));
    EXPECT_FALSE(database.GetLastError().empty());

    EXPECT_EQ(ToggleDeletionMark(database, 2), -1);
    EXPECT_EQ(ToggleDeletionMark(database, -1), -1);
}

} // namespace

} // namespace database_test

// The Search page's logic: the criteria's row test, the opening match keys and the matching-ply count of
// records, the search over rows, and a search on the master-games corpus against a count of the corpus file.
#include "database/DatabaseSearch.h"
#include "database/NameChoices.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/GameRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace database_test {

namespace {

// A row that shows these texts, with the names it refers to.
struct TextRow {
    // Shared so that the row refers to its players and event by position in these lists: red is
    // player 0, black is player 1 and the event, when there is one, is event 0.
    std::shared_ptr<GameListNames> names = std::make_shared<GameListNames>();
    GameListRow row;
};

// Builds a one-game row. The result letter becomes a packed result: W gives 3, L gives 5, D gives
// 1 and anything else gives 0. The table below reads W as a red win and L as a black win. The row
// is packed with NO_OPENING, so no opening test applies.
TextRow Row(std::string red, std::string letter, std::string black, std::string event, std::string date, int plies) {
    TextRow made;
    made.names->players = {std::move(red), std::move(black)};
    made.row.redId = 0;
    made.row.blackId = 1;
    // An empty event text adds no event and leaves the row's event id at its default. The "no
    // event" cases below depend on such rows.
    if (!event.empty()) {
        made.names->events.push_back({std::move(event), 0});
        made.row.eventId = 0;
    }
    // The date is set only when all three numbers parse, so "" leaves the row undated. An undated
    // row must pass any date range.
    int year = 0, month = 0, day = 0;
    if (std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day) == 3) made.row.date = PackDate(year, month, day);
    const int result = letter == "W" ? 3 : letter == "L" ? 5 : letter == "D" ? 1 : 0;
    made.row.packed = GameIndexEntry::Pack(result, plies, GameIndexEntry::NO_OPENING);
    return made;
}

// Only the player, sides and results are set. The length, date and event fields keep the defaults
// of SearchCriteria, so they apply no bound.
SearchCriteria Criteria(std::string player, int sides, int results) {
    SearchCriteria c;
    c.player = std::move(player);
    c.sides = sides;
    c.results = results;
    return c;
}

constexpr int RED = SearchCriteria::SIDE_RED;
constexpr int BLUE = SearchCriteria::SIDE_BLACK;
constexpr int WIN = SearchCriteria::RESULT_WIN;
constexpr int DRAW = SearchCriteria::RESULT_DRAW;
constexpr int LOST = SearchCriteria::RESULT_LOST;

// A bound of -1 means no bound; empty, zero and non-numeric texts give it. A typed number n gives
// n - 1, and leading blanks are allowed. For example, " 5" gives 4. That is why the "length 10-20"
// cases below use 9 and 19.
TEST(DatabaseSearch, LengthBounds) {
    EXPECT_EQ(SearchCriteria::LengthBound(""), -1);
    EXPECT_EQ(SearchCriteria::LengthBound("0"), -1);
    EXPECT_EQ(SearchCriteria::LengthBound("abc"), -1);
    EXPECT_EQ(SearchCriteria::LengthBound("10"), 9);
    EXPECT_EQ(SearchCriteria::LengthBound(" 5"), 4);
}

TEST(DatabaseSearch, RowTestTable) {
    const TextRow huWins = Row("Hu Ronghua", "W", "Xu Tianhong", "National 1998", "1998-05-12", 40);
    const TextRow huLoses = Row("Hu Ronghua", "L", "Xu Tianhong", "National 1998", "1998-05-12", 40);
    const TextRow draw = Row("Hu Ronghua", "D", "Xu Tianhong", "", "", 40);
    const TextRow noResult = Row("Hu Ronghua", "", "Xu Tianhong", "", "", 40);
    const TextRow xuRed = Row("Xu Tianhong", "W", "Hu Ronghua", "City Cup", "2001-01-01", 10);
    struct Case {
        const char *name;
        TextRow row;
        SearchCriteria criteria;
        bool passes;
    };
    // The criteria are taken by value, changed and returned, so each case holds its own adjusted
    // copy of the Criteria(...) base.
    const auto with = [](SearchCriteria c, auto change) {
        change(c);
        return c;
    };
    // A side mask of 0 acts as both sides, and a result mask of 0 or of all three results applies
    // no result test. A row with no result counts as a draw. With bounds 9 and 19, rows of 9 and
    // 19 plies pass and rows of 8 and 20 fail. An upper bound below the lower one is ignored. An
    // event that is set explicitly to "" asks for games without an event, unlike the default
    // criteria, which pass huWins.
    const Case cases[] = {
        {"any player, every result", huWins, Criteria("*", RED | BLUE, 0), true},
        {"empty player is any player", huWins, Criteria("", RED | BLUE, 0), true},
        {"player ignores case", huWins, Criteria("hu RONGHUA", RED | BLUE, 0), true},
        {"player must be one of the two", huWins, Criteria("Hu", RED | BLUE, 0), false},
        {"player as red only, played red", huWins, Criteria("Hu Ronghua", RED, 0), true},
        {"player as blue only, played red", huWins, Criteria("Hu Ronghua", BLUE, 0), false},
        {"player as blue only, played blue", xuRed, Criteria("Hu Ronghua", BLUE, 0), true},
        {"neither side counts as both", xuRed, Criteria("Hu Ronghua", 0, 0), true},
        {"red player's win", huWins, Criteria("Hu Ronghua", RED | BLUE, WIN), true},
        {"red player's win is no loss", huWins, Criteria("Hu Ronghua", RED | BLUE, LOST), false},
        {"blue player's loss", xuRed, Criteria("Hu Ronghua", RED | BLUE, LOST), true},
        {"blue player's loss is no win", xuRed, Criteria("Hu Ronghua", RED | BLUE, WIN), false},
        {"all three results: no test", huWins, Criteria("*", RED | BLUE, WIN | DRAW | LOST), true},
        {"* + blue + win finds a black win", huLoses, Criteria("*", BLUE, WIN), true},
        {"* + blue + win drops a red win", huWins, Criteria("*", BLUE, WIN), false},
        {"* + blue + win drops a draw", draw, Criteria("*", BLUE, WIN), false},
        {"* + red + win finds a red win", huWins, Criteria("*", RED, WIN), true},
        {"* + both + win takes either win", huLoses, Criteria("*", RED | BLUE, WIN), true},
        {"draw letter passes with Draw", draw, Criteria("*", RED | BLUE, DRAW), true},
        {"no result passes with Draw", noResult, Criteria("*", RED | BLUE, DRAW), true},
        {"no result fails without Draw", noResult, Criteria("*", RED | BLUE, WIN | LOST), false},
        {"length 10-20: 9 plies pass",
         Row("a", "W", "b", "", "", 9), with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.lengthFrom = 9, c.lengthTo = 19; }), true},
        {"length 10-20: 19 plies pass",
         Row("a", "W", "b", "", "", 19), with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.lengthFrom = 9, c.lengthTo = 19; }), true},
        {"length 10-20: 8 plies fail",
         Row("a", "W", "b", "", "", 8), with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.lengthFrom = 9, c.lengthTo = 19; }), false},
        {"length 10-20: 20 plies fail",
         Row("a", "W", "b", "", "", 20), with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.lengthFrom = 9, c.lengthTo = 19; }), false},
        {"length from 10 to 5: upper bound ignored",
         Row("a", "W", "b", "", "", 300), with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.lengthFrom = 9, c.lengthTo = 4; }), true},
        {"length to 5 only",
         Row("a", "W", "b", "", "", 5), with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.lengthTo = 4; }), false},
        {"date inside both bounds", huWins,
         with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.dateFrom = "1998-01-01", c.dateTo = "1998-12-31"; }), true},
        {"date after To", huWins, with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.dateTo = "1998-05-11"; }), false},
        {"From only: later date passes", huWins,
         with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.dateFrom = "1998-05-12"; }), true},
        {"From only: earlier date fails", huWins,
         with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.dateFrom = "1998-05-13"; }), false},
        {"To only: earlier date passes", huWins,
         with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.dateTo = "1999-01-01"; }), true},
        {"undated game passes any range", draw,
         with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.dateFrom = "2000-01-01", c.dateTo = "2000-02-01"; }), true},
        {"event prefix", huWins, with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.event = "National"; }), true},
        {"event is case-sensitive", huWins, with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.event = "national"; }), false},
        {"no event wants an empty event", huWins, with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.event = ""; }), false},
        {"no event finds a game without one", draw, with(Criteria("*", RED | BLUE, 0), [](auto &c) { c.event = ""; }), true},
    };
    // RowPasses gets the names and the row separately, because list rows keep only ids into the
    // shared names.
    for (const Case &c : cases)
        EXPECT_EQ(RowPasses(*c.row.names, c.row.row, c.criteria), c.passes) << c.name;
}

// A record of moves given as coordinate texts, from the standard start or a set-up board.
std::vector<uint8_t> Record(const std::vector<std::string> &moves, bool setUp = false) {
    // The set-up start is the standard board with square 0 emptied. With that start, MatchingPlies
    // finds no match even for the OPENING moves.
    CGameFile file;
    if (setUp) {
        file.board = INITIAL_BOARD;
        file.board[0] = EMPTY; // a set-up start: one black rook fewer
    }
    for (const std::string &text : moves)
        file.moves[file.moveCount++] = ParseCoordinateMove(text);
    // There is one comment and one remark per ply, and ply 1 gets a text. Callers must therefore
    // pass at least two moves.
    file.comments.assign(std::size_t(file.moveCount), "");
    file.comments[1] = "a comment";
    file.remarkList.assign(std::size_t(file.moveCount), 0);
    EncodedGame encoded;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
    // return void.
    EXPECT_TRUE(EncodeGameFile(file, encoded, error)) << error;
    return encoded.bytes;
}

// Converts coordinate moves into the packed from/to plies that PrepareMatchKeys reads. The
// standard flag marks whether the game starts from the normal position.
BoardGame BoardGameOf(const std::vector<std::string> &moves, bool standard = true) {
    BoardGame game;
    game.standardStart = standard;
    for (const std::string &text : moves) {
        const MoveCode move = ParseCoordinateMove(text);
        game.plies.push_back(GameRecord::PackMove(MoveFrom(move), MoveTo(move)));
    }
    return game;
}

// MIRRORED reflects OPENING left to right: files a↔i, b↔h, c↔g and d↔f swap, and e stays. For
// example, h2e2 becomes b2e2 and h9g7 becomes b9c7.
const std::vector<std::string> OPENING = {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"};
const std::vector<std::string> MIRRORED = {"b2e2", "b9c7", "b0c2", "a9b9", "a0b0"};

TEST(DatabaseSearch, MatchKeys) {
    // Three plies yield no keys, and neither does a set-up start, even with five plies.
    EXPECT_FALSE(PrepareMatchKeys(BoardGameOf({"h2e2", "h9g7", "h0g2"})).has_value()) << "three plies";
    EXPECT_FALSE(PrepareMatchKeys(BoardGameOf(OPENING, false)).has_value()) << "set-up start";
    const auto keys = PrepareMatchKeys(BoardGameOf(OPENING));
    ASSERT_TRUE(keys.has_value());
    const auto mirrored = PrepareMatchKeys(BoardGameOf(MIRRORED));
    ASSERT_TRUE(mirrored.has_value());
    // The two key pairs cross: the opening's mirrored key equals the mirror game's plain key, and
    // the reverse also holds.
    EXPECT_EQ(keys->mirroredKey, mirrored->key);
    EXPECT_EQ(keys->key, mirrored->mirroredKey);
    EXPECT_EQ(keys->moves.size(), 5u);
    // The key is what the games index keeps of the record's first two plies.
    EncodedGame encoded;
    // Encoding the same five moves as a record checks that the key equals the record's
    // firstTwoMovesKey, so the games index can be compared without reading records.
    CGameFile file;
    for (const std::string &text : OPENING)
        file.moves[file.moveCount++] = ParseCoordinateMove(text);
    std::string error;
    ASSERT_TRUE(EncodeGameFile(file, encoded, error)) << error;
    EXPECT_EQ(encoded.firstTwoMovesKey, keys->key);
    // Mirroring a record move twice must restore it.
    EXPECT_EQ(MirrorRecordMove(MirrorRecordMove(keys->moves[2])), keys->moves[2]);
}

TEST(DatabaseSearch, MatchingPlies) {
    const MatchKeys keys = *PrepareMatchKeys(BoardGameOf(OPENING));
    std::vector<std::string> longer = OPENING;
    longer.insert(longer.end(), {"h7h3", "b0c2"});
    struct Case {
        const char *name;
        std::vector<uint8_t> record;
        bool mirrored;
        int plies;
    };
    // A record longer than the key still counts 5, the key's length. A record that first differs
    // at ply 4 counts the 3 plies before it. A mirrored game counts only when mirrored is asked
    // for. A set-up start and bytes that are not a record count 0.
    const Case cases[] = {
        {"full repeat that goes on", Record(longer), false, 5},
        {"same game", Record(OPENING), false, 5},
        {"differs at the fourth ply", Record({"h2e2", "h9g7", "h0g2", "b9c7", "i0h0"}), false, 3},
        {"mirrored game counted mirrored", Record(MIRRORED), true, 5},
        {"mirrored game counted straight", Record(MIRRORED), false, 0},
        {"set-up board has none", Record(OPENING, true), false, 0},
        {"not a record", std::vector<uint8_t>(40, 7), false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchingPlies(c.record, keys, c.mirrored), c.plies) << c.name;
    // "M" marks a mirrored match in the Match column.
    EXPECT_EQ(MatchText(5, true), "5M");
    EXPECT_EQ(MatchText(7, false), "7");
}

// A database of the opening, its mirror, a shorter match and an unrelated game.
TEST(DatabaseSearch, SearchWithTheOpeningAndWithinTheResult) {
    ScratchFolder folder;
    CGameDatabase database;
    database.SetPath(folder.File("Match.gdb"));
    ASSERT_TRUE(database.Create());
    std::vector<std::string> longer = OPENING;
    longer.insert(longer.end(), {"h7h3", "b0c2"});
    // The games are the opening plus two plies, its mirror, a game sharing only 3 plies, and an
    // unrelated opening.
    const std::vector<std::vector<std::string>> games = {
        longer, MIRRORED, {"h2e2", "h9g7", "h0g2", "b9c7", "i0h0", "a9b9"}, {"c3c4", "g6g5", "b0c2", "h9g7", "h0g2"}};
    for (std::size_t i = 0; i < games.size(); ++i) {
        CGameFile file;
        for (const std::string &text : games[i])
            file.moves[file.moveCount++] = ParseCoordinateMove(text);
        // Index 1 is the red name here, as the "red b" search below relies on. Games 1 and 3 get
        // "Red B" and the others get "Red A".
        file.header.name[1] = i % 2 ? "Red B" : "Red A";
        file.header.name[0] = "Blue";
        file.header.result = i == 1 ? 3 : 5;
        ASSERT_TRUE(AddGameFileToDatabase(database, file, 0));
    }
    const GameListSource source = GameListSource::From(database);
    GameListRows rows = FillGameList(source, [] { return false; }).rows;
    ASSERT_EQ(rows.size(), 4u);

    // Only the first two games come back, as "5" and "5M". The 3-ply game is not among the rows
    // found with 4 here.
    OpeningMatch match{*PrepareMatchKeys(BoardGameOf(OPENING)), 4};
    const std::unique_ptr<CDatabaseReader> reader = database.MakeReader();
    const SearchResult all = RunSearch(rows, false, SearchCriteria(), &match, reader.get(), {});
    ASSERT_TRUE(all.complete);
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows.Text(0, COLUMN_MATCH), "5");
    EXPECT_EQ(all.rows.Text(1, COLUMN_MATCH), "5M");

    // The second search runs within the first result with no match given. Only the mirrored game
    // has "Red B" as red, and it keeps its earlier "5M" text.
    const SearchResult narrowed = RunSearch(all.rows, true, Criteria("red b", RED, 0), nullptr, reader.get(), {});
    ASSERT_EQ(narrowed.rows.size(), 1u);
    EXPECT_EQ(narrowed.rows.Text(0, COLUMN_MATCH), "5M") << "kept without a match test";

    // The cancel callback returns true from its third call onward. "nobody" matches no row, so the
    // two rows left must be rows that were never tested, and the result is marked incomplete.
    int calls = 0;
    const SearchResult stopped = RunSearch(rows, true, Criteria("nobody", RED | BLUE, 0), nullptr, nullptr,
                                           [&] { return ++calls > 2; });
    EXPECT_FALSE(stopped.complete);
    EXPECT_EQ(stopped.rows.size(), 2u) << "rows not yet tested stay in the result";
}

// A search without the opening match lists the rows it searched as they stand: over rows a list holds (shared), over
// those rows sorted, and within a result stopped half-way, it finds the rows that a search of plain copies finds.
TEST(DatabaseSearch, SearchOfSharedRowsFindsWhatASearchOfCopiesFinds) {
    // There are 30 rows over three players. Every fourth row has no event (-1), and the rest
    // alternate between Cup (0) and League (1). The results cycle through 1..6 and the lengths run
    // from 10 to 39 plies, so a sort by length reorders nothing in the values.
    auto rows = std::make_shared<GameListRows>();
    auto names = std::make_shared<GameListNames>();
    names->players = {"Ann", "Bob", "Cyd"};
    names->events = {{"Cup", 0}, {"League", 2}};
    rows->names = names;
    for (int i = 0; i < 30; ++i) {
        GameListRow row;
        row.gameIndex = 2 * i;
        row.id = i + 1;
        row.redId = i % 3;
        row.blackId = (i + 1) % 3;
        row.eventId = i % 4 == 0 ? -1 : i % 2;
        row.packed = GameIndexEntry::Pack(1 + i % 6, 10 + i, GameIndexEntry::NO_OPENING);
        rows->items.push_back(row);
    }
    // The sorted list is a view built from the same rows. The searches below must still report the
    // original rows as their base.
    const std::shared_ptr<const GameListRows> sorted = SortedGameRows(rows, COLUMN_LENGTH, false);
    SearchCriteria league = Criteria("bob", RED | BLUE, WIN | LOST);
    league.event = "League";
    int calls = 0;
    // This returns true from the 13th call onward. calls is reset before each run so that the
    // shared search and the copied search stop at the same point.
    const auto stopHalfWay = [&calls] { return ++calls > 12; };
    struct Case {
        const char *what;
        std::shared_ptr<const GameListRows> searched;
        bool fromResult;
        SearchCriteria criteria;
        std::function<bool()> cancelled;
    };
    const std::vector<Case> cases = {
        {"all games", rows, false, league, {}},
        {"all games sorted", sorted, false, league, {}},
        {"within a sorted result", sorted, true, Criteria("ann", RED, 0), {}},
        {"within a result, stopped", sorted, true, Criteria("cyd", BLUE, DRAW), stopHalfWay},
    };
    for (const Case &c : cases) {
        calls = 0;
        const SearchResult shared = RunSearch(*c.searched, c.fromResult, c.criteria, nullptr, nullptr, c.cancelled);
        GameListRows copies;
        copies.names = c.searched->names;
        // The plain copy holds the items in the order the searched list shows them and shares its
        // names, so both searches see identical input.
        copies.items.assign(c.searched->begin(), c.searched->end());
        calls = 0;
        const SearchResult copied = RunSearch(copies, c.fromResult, c.criteria, nullptr, nullptr, c.cancelled);
        // Even for the sorted list, the result refers back to the original shared rows rather than
        // to a copy.
        EXPECT_EQ(shared.rows.base, rows) << c.what << ": the result shares the listed rows";
        EXPECT_EQ(shared.complete, copied.complete) << c.what;
        ASSERT_EQ(shared.rows.size(), copied.rows.size()) << c.what;
        EXPECT_GT(shared.rows.size(), 0u) << c.what;
        // Every column is compared up to, but not including, COLUMN_MATCH, since these searches
        // run no opening match.
        for (std::size_t i = 0; i < copied.rows.size(); ++i)
            for (int column = COLUMN_ID; column < COLUMN_MATCH; ++column)
                EXPECT_EQ(shared.rows.Text(i, column), copied.rows.Text(i, column)) << c.what << ", row " << i;
    }
}

// The games of one player found by a search equal a count of the corpus file's tags.
TEST(DatabaseSearch, CorpusPlayerCount) {
    // The expected count comes from the PGN text itself. A game starts at each "[Event " tag and
    // counts when its Red or Black tag equals the player exactly.
    std::string why;
    std::vector<CGameFile> files = CorpusGameFiles(why);
    ASSERT_FALSE(files.empty()) << why;
    const std::string player = "Lv Qin";
    int expected = 0;
    {
        std::ifstream in(std::string(KES_CORPUS_DIR) + "/master-games.pgn");
        std::string line;
        bool inGame = false;
        bool hasPlayer = false;
        const auto finish = [&] {
            if (inGame && hasPlayer) ++expected;
            inGame = hasPlayer = false;
        };
        while (std::getline(in, line)) {
            // Lines ending in CR are trimmed so that files with Windows line ends compare equal.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with("[Event ")) finish(), inGame = true;
            if (line == "[Red \"" + player + "\"]" || line == "[Black \"" + player + "\"]") hasPlayer = true;
        }
        // The last game has no following Event tag, so it is closed here.
        finish();
    }
    // More than 10 games keeps the comparison from passing on an empty or near-empty count.
    ASSERT_GT(expected, 10);
    ScratchFolder folder;
    CGameDatabase database;
    database.SetPath(folder.File("Corpus.gdb"));
    ASSERT_TRUE(database.Create());
    database.BeginBatch();
    for (const CGameFile &file : files)
        AddGameFileToDatabase(database, file, 0);
    ASSERT_TRUE(database.EndBatch());
    const GameListRows rows = FillGameList(GameListSource::From(database), [] { return false; }).rows;
    // The upper-case name checks that the player test ignores case.
    const SearchResult found = RunSearch(rows, false, Criteria("LV QIN", RED | BLUE, 0), nullptr, nullptr, {});
    EXPECT_EQ(int(found.rows.size()), expected);
    const SearchResult asRed = RunSearch(rows, false, Criteria(player, RED, 0), nullptr, nullptr, {});
    const SearchResult asBlue = RunSearch(rows, false, Criteria(player, BLUE, 0), nullptr, nullptr, {});
    // The sum equals the total only while no game has the player on both sides.
    EXPECT_EQ(asRed.rows.size() + asBlue.rows.size(), found.rows.size());
}

TEST(DatabaseSearch, ChoicesAreSortedWithTheDefaults) {
    ScratchFolder folder;
    CGameDatabase database;
    database.SetPath(folder.File("Choices.gdb"));
    ASSERT_TRUE(database.Create());
    database.players.FindOrAdd("zhao", "", 0, 0);
    database.players.FindOrAdd("(Anon)", "", 0, 0);
    database.players.FindOrAdd("Abe", "", 0, 0);
    database.events.FindOrAdd("Cup", "", 0, 0, 0);
    database.events.FindOrAdd("Cup", "", 1998, 0, 0);
    database.events.FindOrAdd("!Open", "", 0, 0, 0);
    // "*" is added among the players, and "(NoEvent)" and "*" among the events. "Cup" appears once
    // although two events with different years carry it.
    EXPECT_EQ(SearchPlayerChoices(database), (std::vector<std::string>{"(Anon)", "*", "Abe", "zhao"}));
    EXPECT_EQ(SearchEventChoices(database), (std::vector<std::string>{"!Open", "(NoEvent)", "*", "Cup"}));
}

// The lists' names are made by a worker from a copy of the indexes' names: the same choices, each event once
// however often and however long its name, the players also without "*"; a cancelled run makes none.
TEST(DatabaseSearch, NamesMadeByTheWorkerAreTheChoices) {
    // The events include duplicates, a case variant, an empty name and the two default entries
    // themselves. They check that defaults are not listed twice.
    const std::string longName(40, 'x');
    const std::vector<std::string> players{"zhao", "", "(Anon)", "Abe", "Abe"};
    const std::vector<std::string> events{"Cup", longName, "", "Cup", "!Open", longName, "cup", "(NoEvent)", "*"};
    // The names as list rows share them: an event once for each number.
    GameListNames listNames;
    for (const std::string &player : players)
        listNames.players.push_back(player);
    // Each event is listed twice, with numbers 0 and 2, as list rows would hold it.
    for (const std::string &event : events)
        for (int32_t number : {0, 2})
            listNames.events.push_back({event, number});
    const SearchNameSource source = SearchNameSource::From(std::make_shared<const GameListNames>(listNames));
    // Six names remain: Cup, longName, !Open, cup, (NoEvent) and *.
    EXPECT_EQ(source.events.size(), 6u) << "each name once, the empty one left out";
    const SearchNames names = MakeSearchNames(source);
    ASSERT_TRUE(names.IsMade());
    EXPECT_EQ(names.playersAndAnyone->Names(), SearchPlayerChoices(players));
    EXPECT_EQ(names.playersAndAnyone->Names(), (std::vector<std::string>{"(Anon)", "*", "Abe", "zhao"}));
    // The players list drops "*", the empty name and the second "Abe".
    EXPECT_EQ(names.players->Names(), (std::vector<std::string>{"(Anon)", "Abe", "zhao"}));
    EXPECT_EQ(names.events->Names(), SearchEventChoices(events));
    // "Cup" and "cup" are different events and both stay.
    EXPECT_EQ(names.events->Names(), (std::vector<std::string>{"!Open", "(NoEvent)", "*", "Cup", "cup", longName}));
    // A callback that cancels at once leaves the names unmade.
    EXPECT_FALSE(MakeSearchNames(source, [] { return true; }).IsMade());

    // The lists keep the names they show: here the source's names are theirs alone.
    const SearchNames made = MakeSearchNames(SearchNameSource::From(std::make_shared<const GameListNames>(listNames)));
    EXPECT_EQ(made.events->Names(), names.events->Names());
    EXPECT_EQ(made.playersAndAnyone->Names(), names.playersAndAnyone->Names());
    // The source was built from a temporary copy, yet the lists still answer, because they hold
    // their own names.
    EXPECT_EQ(made.players->At(2), "zhao");
}

// The name box's look-ups: a name in any case, the names that begin with a text, the place to open the list at.
TEST(NameChoices, FindPrefixAndPlace) {
    // The names are in case-insensitive order. PrefixRange returns a half-open [first, last)
    // range: "liu" covers indexes 3 to 6, and the trailing blank of "LIU " leaves out Liuzhou. A
    // prefix with no matches gives an empty range at its insert position, for example "Q" at 8
    // before zhao.
    const CNameChoices names({"*", "Abe", "LI Lai", "Liu A", "LIU B", "liu c", "Liuzhou", "Lu", "zhao"});
    struct Case {
        const char *prefix;
        std::size_t first;
        std::size_t last;
    };
    for (const Case &c : {Case{"liu", 3, 7}, Case{"LIU ", 3, 6}, Case{"", 0, 9}, Case{"Q", 8, 8}, Case{"zz", 9, 9},
                          Case{"liu c", 5, 6}})
        EXPECT_EQ(names.PrefixRange(c.prefix), std::make_pair(c.first, c.last)) << c.prefix;
    // Find matches a whole name in any case. A prefix alone ("Liu") or an empty text returns -1.
    EXPECT_EQ(names.Find("liu b"), 4);
    EXPECT_EQ(names.Find("ABE"), 1);
    EXPECT_EQ(names.Find("Liu"), -1);
    EXPECT_EQ(names.Find(""), -1);
    // LowerBound gives the place to open the list: "m" lands on zhao at 8, and "zz" lands past the
    // end at 9.
    EXPECT_EQ(names.LowerBound("m"), 8u);
    EXPECT_EQ(names.LowerBound("zz"), 9u);
}

} // namespace

} // namespace database_test

// The player statistics: counting a fixture database's games, the report (golden text, bold headings, names
// escaped in its RTF, numbers in the C locale, a player with no games or one side only) and the chart painters
// on a recording canvas.
#include "database/PlayerStatistics.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/StatisticsCharts.h"
#include "platform/Rtf.h"

#include <gtest/gtest.h>

#include <clocale>

namespace database_test {

namespace {

// The braces and the backslash in this name have to be escaped in the RTF, which
// NamesAreEscapedAndHeadingsBold checks as "Ann \{x\}\\y".
const std::string ANN = "Ann {x}\\y";

// A game for Build to add: `red` goes to header.name[1] and `black` to header.name[0], and the
// moves are in coordinate notation.
struct FixtureGame {
    std::string red;
    std::string black;
    int result; // 3 red won, 5 red lost, 1 draw
    PackedDate date;
    std::vector<std::string> moves;
    // Build marks the game right after adding it, at index GetGameCount() - 1.
    bool marked = false;
};

// Five plies, which the golden report counts as three moves. PAWN_LINE's four plies count as two.
const std::vector<std::string> CANNON_LINE = {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"};
const std::vector<std::string> PAWN_LINE = {"c3c4", "g6g5", "b0c2", "h9g7"};

// A fixture that builds a fresh database in a scratch folder and fills the game list rows that
// CollectStatistics reads.
class Statistics : public ::testing::Test {
protected:
    // Adds the games in order, so row i is fixture game i. Then it fills `rows` with a stop
    // callback that never stops.
    void Build(const std::vector<FixtureGame> &games) {
        database.SetPath(folder.File("Stats.gdb"));
        ASSERT_TRUE(database.Create());
        for (const FixtureGame &game : games) {
            CGameFile file;
            file.header.name[1] = game.red;
            file.header.name[0] = game.black;
            file.header.result = game.result;
            file.header.date = game.date;
            for (const std::string &text : game.moves)
                file.moves[file.moveCount++] = ParseCoordinateMove(text);
            ASSERT_TRUE(AddGameFileToDatabase(database, file, 0));
            if (game.marked) {
                ASSERT_TRUE(database.SetMarked(database.GetGameCount() - 1, true));
            }
        }
        rows = FillGameList(GameListSource::From(database), [] { return false; }).rows;
    }
    // Collects the statistics with an empty stop function and returns the report's plain text.
    // With `charts` set, the text has "chartN" placeholder lines, and `data` receives the chart
    // data.
    std::string ReportText(const std::string &name, bool charts, StatisticsChartData *data = nullptr) {
        CPlayerStatistics statistics;
        EXPECT_TRUE(CollectStatistics(*database.MakeReader(), rows, name, statistics, {}));
        return statistics.Report(name, charts, data).PlainText();
    }

    ScratchFolder folder;
    CGameDatabase database;
    GameListRows rows;
};

// Five games, but the expected totals cover only four: dates end in 2001 and Cid is met once. The
// marked fifth game (Ann against Cid, 2002) is left out. Ann's results are a red win (game 0), a
// blue loss (game 1), a blue draw (game 2) and a red loss (game 3).
TEST_F(Statistics, GoldenReport) {
    Build({
        {ANN, "Bob", 3, PackDate(2001, 5, 12), CANNON_LINE},
        {"Bob", ANN, 3, PackDate(1999, 11, 2), PAWN_LINE},
        {"Cid", ANN, 1, 0, {"h2e2", "h9g7", "h0g2"}},
        {"Dan", "Bob", 5, PackDate(2001, 5, 1), CANNON_LINE},
        {ANN, "Cid", 3, PackDate(2002, 1, 1), CANNON_LINE, true},
    });
    // The players index spells a name one way; a row whose first player equals the name only ignoring case
    // is counted with Ann as red (the side by the match that selects the games): a red loss is her loss.
    auto names = std::make_shared<GameListNames>(*rows.names);
    // The name differs from ANN only in case. Pointing row 3's red id at it turns "Dan vs Bob, red
    // lost" into a red loss for Ann, which gives her second loss and Bob's third game.
    names->players.push_back("ann {X}\\y");
    rows.names = names;
    rows.items[3].redId = int32_t(names->players.size() - 1);
    StatisticsChartData data;
    const std::string report = ReportText(ANN, true, &data);
    const char *expected = R"(STATISTICS

Player: Ann {x}\y
From: 1999-11-02 To: 2001-05-12


GENERAL
	All games: 4; Win: 1 (25.0%); Draw: 1 (25.0%); Loss: 2 (50.0%)
	Play red side (move 1st): All game 2; Win 1 (50.0%); Draw 0 (0.0%); Loss 1 (50.0%)
	Play blue side (move 2nd): All games 2; Win 0 (0.0%); Draw 1 (50.0%); Loss 1 (50.0%)
	Average moves per game: 3; The shortest game: 2 moves; The longest game: 3 moves

chart1


OPENING
(Note: Number order: Win, Draw, Loss)
)";
    // Only the opening part of the report is fixed text; the later sections are matched as
    // substrings below.
    EXPECT_EQ(report.substr(0, std::string(expected).size()), expected) << report;
    // Each part can sit anywhere in the report. Bob beat Ann in games 1 and 3 and lost game 0,
    // which gives 2 of 3 (66.67%) and 1 of 3 (33.33%). The undated game 2 is missing from the
    // timeline.
    for (const char *part : {"\n\nAVERAGE PIECES\n\tAll games: Rook: 2.00, Cannon: 2.00, Horse: 2.00",
                             "\n\nOPPONENTS\n\tTotal opponents: 2 (2.00 games per opponent)\n\n",
                             "\tThe most opponent: Bob - 3 games (75.00 % of total games)\n",
                             "\n\tTop most defeated opponents:\n\t\t1) Bob: lost 1 games of 3 (33.33%)\n",
                             "\n\tTop most victorious opponents:\n\t\t1) Bob: won 2 games of 3 (66.67%)\n\n\n",
                             "\n\nTIMELINE\n\t1999 Nov: Total 1; W 0; D 0; L 1\n\t2001 May: Total 2; W 1; D 0; L 1\n\nchart3\n"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n---\n" << report;
    // Cid, met once, must not be named as the most frequent opponent.
    EXPECT_EQ(report.find("Cid - "), std::string::npos);
    // Each count is {all, win, draw, loss}. Index 1 is Ann's red games (0 and 3) and index 0 is
    // her blue games (1 and 2).
    EXPECT_EQ(data.tally.counts[1], (std::array<int, 4>{2, 1, 0, 1}));
    EXPECT_EQ(data.tally.counts[0], (std::array<int, 4>{2, 0, 1, 1}));
    // Month keys are year * 256 + month, so November 1999 is 1999 * 256 + 11.
    EXPECT_EQ(data.months, (std::vector<MonthTally>{{1999 * 256 + 11, 0, 0, 1}, {2001 * 256 + 5, 1, 0, 1}}));
    EXPECT_TRUE(data.hasTimeline);
    // Every listed opening is in chart 2's data, most frequent first.
    int listed = 0;
    // Counts the numbered opening entries, such as "1) ", before the AVERAGE heading. The closing
    // parentheses in GENERAL are followed by ';', ':' or a newline, so they are not counted.
    for (std::size_t at = report.find(") "); at != std::string::npos && at < report.find("AVERAGE");
         at = report.find(") ", at + 1))
        ++listed;
    EXPECT_EQ(std::size_t(listed), data.openings.size());
    const bool hasChart2 = report.find("\nchart2\n") != std::string::npos;
    // The chart 2 placeholder appears exactly when there is opening data to draw.
    EXPECT_EQ(hasChart2, !data.openings.empty());
}

// The player's pieces at every position from the start to the end: a red cannon takes a black horse, a black
// rook takes the cannon. Ann has red in the game she wins and black in the one she loses.
TEST_F(Statistics, PiecesCountedAtEveryPositionOfEitherSide) {
    // Red's cannon on h2 takes the horse on h9, then black's rook on i9 takes the cannon. Each
    // game has three positions.
    const std::vector<std::string> trade = {"h2h9", "i9h9"};
    Build({{ANN, "Bob", 3, 0, trade}, {"Bob", ANN, 3, 0, trade}});
    const std::string report = ReportText(ANN, false);
    // In the win, Ann is red: her cannons go 2, 2, 1, which averages 1.67. In the loss, she is
    // black: her horses go 2, 1, 1, which averages 1.33. Over all six positions, cannons average
    // 11/6 = 1.83 and horses 10/6 = 1.67.
    for (const char *line : {"\tAll games: Rook: 2.00, Cannon: 1.83, Horse: 1.67, Pawn: 5.00, Elephant: 2.00, Adviser: 2.00\n",
                             "\tWin games: Rook: 2.00, Cannon: 1.67, Horse: 2.00, Pawn: 5.00, Elephant: 2.00, Adviser: 2.00\n",
                             "\tLost games: Rook: 2.00, Cannon: 2.00, Horse: 1.33, Pawn: 5.00, Elephant: 2.00, Adviser: 2.00\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n---\n" << report;
    // With no drawn game, the report has no line for draws.
    EXPECT_EQ(report.find("Draw games:"), std::string::npos);
}

// One game with an undated header is enough to get headings, the escaped name and an empty
// timeline.
TEST_F(Statistics, NamesAreEscapedAndHeadingsBold) {
    Build({{ANN, "Bob", 3, 0, CANNON_LINE}});
    CPlayerStatistics statistics;
    ASSERT_TRUE(CollectStatistics(*database.MakeReader(), rows, ANN, statistics, {}));
    const kes::RichDocument document = statistics.Report(ANN, false);
    const std::string rtf = kes::WriteRtf(document);
    EXPECT_NE(rtf.find("Ann \\{x\\}\\\\y"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\b STATISTICS"), std::string::npos) << rtf;
    kes::RichDocument back;
    // Reading the RTF back must give the same plain text, so the escapes undo exactly.
    ASSERT_TRUE(kes::ReadRtf(rtf, back).ok);
    EXPECT_EQ(back.PlainText(), document.PlainText());
    ASSERT_FALSE(document.paragraphs.empty());
    EXPECT_TRUE(document.paragraphs[0].runs[0].format.bold);
    EXPECT_EQ(document.PlainText().find("chart"), std::string::npos) << "no chart lines without Insert charts";
    EXPECT_NE(document.PlainText().find("\n\nTIMELINE\nNo information\n"), std::string::npos);
}

// Two games in which "Red Only" is always red: a win of 41 plies and a draw of 39 plies (20
// moves). The horses shuffle out and back, so any number of plies is legal.
TEST_F(Statistics, EdgeCases) {
    // 41 plies: 21 moves; an average of 40 plies: 21.
    std::vector<std::string> longGame;
    const char *shuffle[] = {"h0g2", "h9g7", "g2h0", "g7h9"};
    for (int i = 0; i < 41; ++i)
        longGame.push_back(shuffle[i % 4]);
    std::vector<std::string> shorter(longGame.begin(), longGame.begin() + 39);
    Build({{"Red Only", "Bob", 3, 0, longGame}, {"Red Only", "Bob", 1, 0, shorter}});
    const std::string report = ReportText("Red Only", false);
    EXPECT_NE(report.find("Play blue side (move 2nd): All games 0; Win 0 (0.0%); Draw 0 (0.0%); Loss 0 (0.0%)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Average moves per game: 21; The shortest game: 20 moves; The longest game: 21 moves"),
              std::string::npos)
        << report;
    // The draw has positions, so it gets a pieces line. There was no loss, so there is no "Lost
    // games" line.
    EXPECT_NE(report.find("Draw games:"), std::string::npos) << "a draw game's pieces have their line";
    EXPECT_EQ(report.find("Lost games:"), std::string::npos) << "no line without positions";

    // A name with no games gives only the header and a not-found line, even with charts requested.
    EXPECT_EQ(ReportText("Nobody", true), "STATISTICS\n\nPlayer: Nobody\n\nCould not find any game.\n");
}

// A's results are a win, a draw and a draw, so 1 of 3 is 33.3%. The check expects a point even
// under a locale whose decimal separator is a comma.
TEST_F(Statistics, NumbersInTheCLocaleAndStop) {
    Build({{"A", "B", 3, 0, CANNON_LINE}, {"B", "A", 1, 0, CANNON_LINE}, {"A", "C", 1, 0, CANNON_LINE}});
    // Saves the numeric locale's name before setlocale changes it. The locale is restored before
    // any assertion, so a failure cannot leave the German locale in place for later tests.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // If the German locale is not installed, the test runs in the current locale and only the
    // failure message changes.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string report = ReportText("A", false);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(report.find("(33.3%)"), std::string::npos) << (german ? "with a comma locale\n" : "") << report;

    int calls = 0;
    CPlayerStatistics statistics;
    // The stop callback answers true from its second call onward. Collection must then report
    // failure, with exactly one game counted before the stop.
    EXPECT_FALSE(CollectStatistics(*database.MakeReader(), rows, "A", statistics, [&] { return ++calls > 1; }));
    EXPECT_EQ(statistics.Found(), 1);
}

// Eleven wins against eleven different opponents. The defeated list stops at ten entries, so the
// eleventh opponent (Opp 10) and an entry "11)" must not appear.
TEST_F(Statistics, ElevenOpponentsEachBeatenOnce) {
    std::vector<FixtureGame> games;
    for (int i = 0; i < 11; ++i)
        games.push_back({"Ann", "Opp " + std::to_string(i), 3, 0, CANNON_LINE});
    Build(games);
    const std::string report = ReportText("Ann", false);
    EXPECT_NE(report.find("\t\t10) Opp 9: lost 1 games of 1 (100.00%)\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Opp 10:"), std::string::npos);
    EXPECT_EQ(report.find("11)"), std::string::npos);
}

// What the painters draw.
struct RecordingCanvas : IChartCanvas {
    // One recorded call. Line puts its endpoints into `rect` and its width into `a`; FillPie puts
    // its start and end angles into `a` and `b`.
    struct Op {
        std::string kind;
        ChartRect rect;
        uint32_t colour = 0;
        double a = 0, b = 0;
        std::string text;
    };
    std::vector<Op> ops;
    void FillRect(const ChartRect &r, uint32_t c) override { ops.push_back({"rect", r, c, 0, 0, ""}); }
    void FillEllipse(const ChartRect &r, uint32_t c) override { ops.push_back({"ellipse", r, c, 0, 0, ""}); }
    void FillPie(const ChartRect &r, double s, double e, uint32_t c) override { ops.push_back({"pie", r, c, s, e, ""}); }
    void Line(int x1, int y1, int x2, int y2, int w, uint32_t c) override {
        ops.push_back({"line", {x1, y1, x2, y2}, c, double(w), 0, ""});
    }
    void Text(const ChartRect &r, const std::string &t, ChartTextAlign) override { ops.push_back({"text", r, 0, 0, 0, t}); }
    // Returns the recorded calls of one kind, in the order they were drawn.
    std::vector<Op> Of(const std::string &kind) const {
        std::vector<Op> found;
        for (const Op &op : ops)
            if (op.kind == kind) found.push_back(op);
        return found;
    }
};

// Each count is {all, win, draw, loss}. Red has 4 games, so a win and a loss are each a quarter.
TEST(StatisticsCharts, ResultPies) {
    RecordingCanvas canvas;
    ResultTally tally;
    tally.counts[1] = {4, 1, 2, 1}; // red: 1 win, 2 draws, 1 loss
    tally.counts[0] = {0, 0, 0, 0}; // no blue games: an empty pie area
    DrawResultPies(canvas, tally);
    const auto pies = canvas.Of("pie");
    // Two slices (win and loss) for each of the two non-empty pies. The blue pie draws no slice.
    ASSERT_EQ(pies.size(), 4u);
    EXPECT_EQ(pies[0].rect, (ChartRect{20, 0, 180, 155}));
    EXPECT_DOUBLE_EQ(pies[0].a, 90.0);
    EXPECT_DOUBLE_EQ(pies[0].b, 180.0) << "a quarter, counter-clockwise from the top";
    EXPECT_DOUBLE_EQ(pies[1].a, 0.0);
    EXPECT_DOUBLE_EQ(pies[1].b, 90.0) << "losses clockwise from the top";
    // The blue pie gets only its caption: it has no percentage labels and no slices.
    EXPECT_EQ(canvas.Of("ellipse").size(), 4u) << "two pies of two discs each";
    const auto texts = canvas.Of("text");
    std::vector<std::string> labels;
    for (const auto &t : texts)
        labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"25.0%", "25.0%", "All games", "25.0%", "25.0%", "Play red side",
                                                "Play blue side", "win", "draw", "loss"}));
    // The win label: cx - rx/2 sin(theta/2) - 5, cy - rx/2 cos(theta/2) with theta a quarter turn.
    EXPECT_EQ(texts[0].rect.left, 100 - int(40 * std::sin(3.14159265358979 / 4)) - 5);
    EXPECT_EQ(texts[0].rect.top, 77 - int(40 * std::cos(3.14159265358979 / 4)));
    // The first filled rectangle is a 15 by 15 square at x 560, y 20.
    EXPECT_EQ(canvas.Of("rect")[0].rect, (ChartRect{560, 20, 575, 35}));

    RecordingCanvas drawsOnly;
    // A pie of draws only draws no slice, just two lines.
    DrawResultPie(drawsOnly, {0, 0, 100, 100}, 0, 3, 0);
    const auto lines = drawsOnly.Of("line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, CHART_WIN);
    EXPECT_EQ(lines[1].colour, CHART_LOSS) << "the loss line drawn over the win line";
    // The loss line runs from (50, 47) straight up to the rectangle's top edge at (50, 0).
    EXPECT_EQ(lines[1].rect, (ChartRect{50, 47, 50, 0}));
    EXPECT_TRUE(drawsOnly.Of("pie").empty());
}

// One opening. The expected bars follow the comment's numbers.
TEST(StatisticsCharts, OpeningBars) {
    RecordingCanvas canvas;
    DrawOpeningBars(canvas, {{"Central Cannon", {2, 1, 1, 0, 0, 4}}});
    const auto rects = canvas.Of("rect");
    // unit 23, mid 325, length 315, max 8.
    ASSERT_GE(rects.size(), 9u);
    // A bar is value * 315 / 8 long and starts at the middle x of 325. Bar rows are 11 pixels high
    // and 17 pixels apart (tops 0, 17, 34), and the value 8 fills all 315 pixels.
    EXPECT_EQ(rects[0].rect, (ChartRect{325, 0, 325 + 8 * 315 / 8, 11}));
    EXPECT_EQ(rects[1].rect, (ChartRect{325, 0, 325 + 3 * 315 / 8, 11}));
    EXPECT_EQ(rects[2].rect, (ChartRect{325, 0, 325 + 2 * 315 / 8, 11}));
    EXPECT_EQ(rects[3].rect, (ChartRect{325, 17, 325 + 4 * 315 / 8, 28})) << "red bar";
    EXPECT_EQ(rects[6].rect, (ChartRect{325, 34, 325 + 4 * 315 / 8, 45})) << "blue bar";
    // The legend of one opening lies above the picture.
    EXPECT_EQ(rects[9].rect.top, 70 - 420);
    const auto texts = canvas.Of("text");
    EXPECT_EQ(texts[0].text, "Central Cannon");
    EXPECT_EQ(texts[0].rect, (ChartRect{0, 0, 315, 23}));
    EXPECT_EQ(texts[1].text, "(move 1st)");
    // The "(move 1st)" label starts 10 pixels after the red bar's end: 325 + 157 + 10 = 492.
    EXPECT_EQ(texts[1].rect.left, 325 + 4 * 315 / 8 + 10);

    RecordingCanvas none;
    // With no openings, nothing at all is drawn, not even a legend.
    DrawOpeningBarChart(none, {0, 0, 650, 0}, {});
    EXPECT_TRUE(none.ops.empty());
}

// Months 2000-01 through 2003-05 make 12 + 12 + 12 + 5 = 41 tallies. Each month has one win, and
// the first month also has five draws.
TEST(StatisticsCharts, MonthsMergedIntoYears) {
    // 41 months from 2000-01 on: four years, the first month counted in 2000.
    std::vector<MonthTally> months;
    int key = 2000 * 256 + 1;
    for (int i = 0; i < 41; ++i) {
        months.push_back({key, 1, i == 0 ? 5 : 0, 0});
        // Steps the key by one month, rolling from month 12 to month 1 of the next year.
        key = key % 256 == 12 ? (key / 256 + 1) * 256 + 1 : key + 1;
    }
    const auto years = MergeMonthsIntoYears(months);
    ASSERT_EQ(years.size(), 4u);
    // The merged years are keyed 0 for 2000 and 3 * 256 for 2003. 2003 has five months, so five
    // wins.
    EXPECT_EQ(years[0], (MonthTally{0, 12, 5, 0}));
    EXPECT_EQ(years[3], (MonthTally{3 * 256, 5, 0, 0}));
    RecordingCanvas canvas;
    // With 41 months, the timeline shows years labelled "00" to "03", followed by its win, draw
    // and loss legend.
    DrawTimeline(canvas, months);
    std::vector<std::string> labels;
    for (const auto &t : canvas.Of("text"))
        labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"00", "01", "02", "03", "win", "draw", "loss"}));
    RecordingCanvas wide;
    // Two months in 800 pixels make wide columns. DrawMonthChart draws no legend text.
    DrawMonthChart(wide, {0, 0, 800, 400}, std::vector<MonthTally>(months.begin(), months.begin() + 2));
    labels.clear();
    for (const auto &t : wide.Of("text"))
        labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Jan 00", "Feb 00"})) << "wide columns name their months";

    // Narrow columns: only the first column of each year is labelled.
    std::vector<MonthTally> narrow(months.begin(), months.begin() + 30);
    RecordingCanvas small;
    DrawMonthChart(small, {0, 0, 800, 400}, narrow);
    labels.clear();
    for (const auto &t : small.Of("text"))
        labels.push_back(t.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"00", "01", "02"}));
}

} // namespace

} // namespace database_test

// The score chart's geometry: the plot, the range and grid step, the pies, the grid and the labels.
#include "game/ScoreChartLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

ChartInput ChartInputOf(int width, int height) {
    ChartInput input;
    input.client = {0, 0, width, height};
    return input;
}

// A game whose red plies score the given values (black's plies have no score).
std::vector<ChartPly> RedScores(const std::vector<int> &scores) {
    std::vector<ChartPly> plies;
    for (int score : scores) {
        plies.push_back({score, 0});
        plies.push_back({20000, 0});
    }
    return plies;
}

bool HasLabel(const ChartLayout &c, const std::string &text) {
    return std::any_of(c.labels.begin(), c.labels.end(), [&](const ChartLabel &l) { return l.text == text; });
}

} // namespace

TEST(ScoreChartLayout, TooSmallDrawsNothing) {
    for (const auto &[w, h] : std::vector<std::pair<int, int>>{{29, 200}, {200, 29}, {0, 0}}) {
        ChartInput input = ChartInputOf(w, h);
        input.plies = RedScores({100, 200});
        EXPECT_FALSE(LayoutScoreChart(input).visible) << w << "x" << h;
    }
    EXPECT_TRUE(LayoutScoreChart(ChartInputOf(30, 30)).visible);
}

TEST(ScoreChartLayout, PlotRectangle) {
    ChartLayout c = LayoutScoreChart(ChartInputOf(400, 300));
    EXPECT_EQ(c.plot, (ListRect{30, 4, 396, 280}));
    c = LayoutScoreChart(ChartInputOf(50, 35));
    EXPECT_EQ(c.plot, (ListRect{20, 0, 50, 20}));
}

// The empty and flat charts divide by nothing: only the empty axes with "0", "move" and "score".
TEST(ScoreChartLayout, EmptyFlatAndTournamentChartsShowEmptyAxes) {
    std::vector<ChartInput> inputs;
    inputs.push_back(ChartInputOf(400, 300)); // no plies
    ChartInput flat = ChartInputOf(400, 300);
    flat.plies = RedScores({0, 0, 0}); // every score 0: top == bottom
    inputs.push_back(flat);
    ChartInput unscored = ChartInputOf(400, 300);
    unscored.plies = RedScores({20000, 20000});
    inputs.push_back(unscored);
    ChartInput tournament = ChartInputOf(400, 300);
    tournament.plies = RedScores({300, -200});
    tournament.plies[0].analysisMark = 2;
    tournament.pies = true;
    tournament.tournament = true;
    inputs.push_back(tournament);
    ChartInput none = ChartInputOf(400, 300);
    none.plies = RedScores({300, -200});
    none.chartMode = 2;
    inputs.push_back(none);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const ChartLayout c = LayoutScoreChart(inputs[i]);
        EXPECT_TRUE(c.visible) << i;
        EXPECT_EQ(c.count, 0) << i;
        EXPECT_TRUE(c.pies.empty()) << i;
        EXPECT_TRUE(c.segments.empty() && c.rings.empty()) << i;
        EXPECT_TRUE(HasLabel(c, "0") && HasLabel(c, "move") && HasLabel(c, "score")) << i;
        EXPECT_EQ(c.labels.size(), 3u) << i;
        for (const ChartGridLine &line : c.gridLines)
            EXPECT_EQ(line.from.x, line.to.x) << i; // no horizontal lines without a range
    }
}

// Scores between -40 and 130: the range -100 to 200 and the step 100.
TEST(ScoreChartLayout, RangeAndStep) {
    const struct {
        std::vector<int> scores;
        int top, bottom, step;
    } cases[] = {
        {{-40, 130}, 200, -100, 100},       {{10, 60}, 100, 0, 50}, {{-1500, 1000}, 1000, -1500, 500},
        {{-3000, 2000}, 2000, -3000, 2000}, {{-50}, 0, -100, 50},   {{9000}, 9000, 0, 2000},
    };
    for (const auto &c : cases) {
        ChartInput input = ChartInputOf(400, 300);
        input.plies = RedScores(c.scores);
        const ChartLayout layout = LayoutScoreChart(input);
        EXPECT_EQ(layout.top, c.top) << c.scores[0];
        EXPECT_EQ(layout.bottom, c.bottom) << c.scores[0];
        EXPECT_EQ(layout.step, c.step) << c.scores[0];
        EXPECT_EQ(layout.count, static_cast<int>(c.scores.size()));
    }
}

TEST(ScoreChartLayout, ScoreLineBreaksAtMissingScoresAndRingsTheCurrentMove) {
    ChartInput input = ChartInputOf(400, 300);
    input.plies = RedScores({100, 20000, 200, 300});
    input.currentPly = 5; // after black's third ply: red's third (ply 4) is the one before
    const ChartLayout c = LayoutScoreChart(input);
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.spacing, 366 / 5);
    EXPECT_EQ(c.rings.size(), 3u);
    EXPECT_EQ(c.segments.size(), 1u); // only from the third to the fourth move
    ASSERT_TRUE(c.hasCurrent);
    EXPECT_EQ(c.current.x, 30 + 3 * c.spacing);
    EXPECT_EQ(c.lineColour, ChartRgb(255, 0, 0));
    // "To current move" plots only what is made.
    input.fullRange = false;
    input.currentPly = 2;
    EXPECT_EQ(LayoutScoreChart(input).count, 1);
    // The blue side.
    input.fullRange = true;
    input.chartMode = 1;
    input.plies[1].score = -50;
    const ChartLayout blue = LayoutScoreChart(input);
    EXPECT_EQ(blue.count, 4);
    EXPECT_EQ(blue.rings.size(), 1u);
    EXPECT_EQ(blue.lineColour, ChartRgb(0, 0, 255));
}

TEST(ScoreChartLayout, MateBand) {
    ChartInput input = ChartInputOf(400, 300);
    input.plies = RedScores({9000});
    ChartLayout c = LayoutScoreChart(input);
    ASSERT_TRUE(c.hasMateBand);
    EXPECT_EQ(c.mateBand.top, c.plot.top);
    EXPECT_EQ(c.mateBand.bottom, c.plot.top + (9000 - 8000) * (c.plot.bottom - c.plot.top) / 9000);
    input.plies = RedScores({-9000});
    c = LayoutScoreChart(input);
    ASSERT_TRUE(c.hasMateBand);
    EXPECT_EQ(c.mateBand.bottom, c.plot.bottom);
    EXPECT_GT(c.mateBand.top, c.plot.top);
    input.plies = RedScores({500});
    EXPECT_FALSE(LayoutScoreChart(input).hasMateBand);
}

TEST(ScoreChartLayout, GuessPies) {
    // Red: 7 judged, 4 matched; black: none judged.
    ChartInput input = ChartInputOf(400, 300);
    input.pies = true;
    input.chartMode = 2;
    for (int i = 0; i < 7; ++i) {
        input.plies.push_back({20000, i < 4 ? 2 : 1});
        input.plies.push_back({20000, 0});
    }
    ChartLayout c = LayoutScoreChart(input);
    ASSERT_EQ(c.pies.size(), 1u);
    EXPECT_EQ(c.pies[0].percentText, "57.1%");
    EXPECT_EQ(c.pies[0].ratioText, "4/7");
    EXPECT_EQ(c.pies[0].sliceColour, ChartRgb(255, 0, 0));
    EXPECT_EQ(c.pies[0].restColour, ChartRgb(34, 204, 204));
    // The pie: 2/3 of 366 x 276 is 244 x 184, both above 150: a square of 184, centred.
    EXPECT_EQ(c.pies[0].rect, (ListRect{213 - 92, 142 - 92, 213 + 92, 142 + 92}));
    EXPECT_TRUE(c.hasCaption);
    // Both sides judged: two pies side by side; with the line shown the pale colours.
    input.plies[1].analysisMark = 1;
    input.chartMode = 0;
    c = LayoutScoreChart(input);
    ASSERT_EQ(c.pies.size(), 2u);
    EXPECT_LT(c.pies[0].rect.right, c.pies[1].rect.left + 1);
    EXPECT_EQ(c.pies[1].percentText, "0.0%");
    EXPECT_EQ(c.pies[1].ratioText, "0/1");
    EXPECT_EQ(c.pies[1].sliceColour, ChartRgb(170, 170, 238));
    EXPECT_EQ(c.pies[1].label.x, c.pies[1].centre.x - 30);
    // All matched: a full disc.
    input.plies[1].analysisMark = 2;
    c = LayoutScoreChart(input);
    EXPECT_EQ(c.pies[1].fraction, 1.0);
    EXPECT_EQ(c.pies[1].percentText, "100.0%");
}

TEST(ScoreChartLayout, PieRectangles) {
    EXPECT_EQ(ChartPieRect({0, 0, 300, 300}), (ListRect{50, 50, 250, 250}));
    // Small areas: at most 150 each way, at least 60 when there is room.
    EXPECT_EQ(ChartPieRect({0, 0, 100, 300}), (ListRect{17, 75, 83, 225}));
    EXPECT_EQ(ChartPieRect({0, 0, 40, 40}), (ListRect{0, 0, 40, 40}));
}

TEST(ScoreChartLayout, GridLinesAndLabels) {
    ChartInput input = ChartInputOf(400, 300);
    std::vector<int> scores(12, 100);
    scores[3] = -100;
    input.plies = RedScores(scores);
    ChartLayout c = LayoutScoreChart(input);
    EXPECT_EQ(c.count, 12);
    int vertical = 0;
    int marked = 0;
    for (const ChartGridLine &line : c.gridLines)
        if (line.from.x == line.to.x) {
            ++vertical;
            marked += line.marked;
        }
    EXPECT_EQ(vertical, 13); // every 366 / 13 = 28 pixels while inside the plot
    EXPECT_EQ(marked, 2);    // the 5th and the 10th
    // Move labels every 5th move when there are 10 or more and the spacing is above 5.
    EXPECT_TRUE(HasLabel(c, "5") && HasLabel(c, "10"));
    EXPECT_FALSE(HasLabel(c, "6"));
    // Score labels in tenths, signed as "%+d" writes a negative value.
    EXPECT_TRUE(HasLabel(c, "-5") || HasLabel(c, "-10"));
    // No grid without "ChrtG".
    input.grid = false;
    EXPECT_TRUE(LayoutScoreChart(input).gridLines.empty());
}

/*
 * Draws the three statistics charts on an IChartCanvas: result pies for all games and for each
 * side, stacked bars per listed opening, and win/draw/loss columns over time. DrawResultPies,
 * DrawOpeningBars and DrawTimeline place each chart at fixed coordinates and add the shared
 * legend. The lower-level functions scale the counts into the rectangle they are given.
 */
#include "database/StatisticsCharts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

std::string Percent1(double value) {
    char buffer[32];
    // Digits only: no locale can change them.
    const long tenths = std::lround(value * 10.0);
    // For example, 33.33 becomes 333 tenths and prints "33.3%".
    std::snprintf(buffer, sizeof buffer, "%ld.%ld%%", tenths / 10, tenths % 10);
    return buffer;
}

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

} // namespace

void DrawResultPie(IChartCanvas &canvas, const ChartRect &rect, int wins, int draws, int losses) {
    const int total = wins + draws + losses;
    if (total <= 0) return;
    // The edge ellipse spans the full rect while the disc stops 5 units short. This leaves a
    // 5-unit band of edge colour showing below the disc.
    canvas.FillEllipse(rect, CHART_PIE_EDGE);
    const ChartRect disc{rect.left, rect.top, rect.right, rect.bottom - 5};
    // The disc is filled in the draw colour, so whatever the win and loss slices leave uncovered
    // reads as draws.
    canvas.FillEllipse(disc, CHART_DRAW);
    const int rx = (rect.right - rect.left) / 2;
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom - 5) / 2;
    const auto cut = [](double v) { return static_cast<int>(v); };
    // With no wins, a 2-wide line from the centre marks where the empty slice would sit.
    if (wins == 0) {
        canvas.Line(cx, cy, cx, rect.top, 2, CHART_WIN);
    } else {
        const double theta = 2 * std::numbers::pi * wins / total;
        // The win slice runs from 90 degrees one way and the loss slice from 90 degrees the other
        // way, so the two meet there. For example, 1 win in 4 games gives a theta of pi/2 and a
        // slice from 90 to 180.
        canvas.FillPie(disc, 90.0, 90.0 + theta * 180.0 / std::numbers::pi, CHART_WIN);
        // The win label sits at half the radius along the slice's bisector, moved 5 left. The loss
        // label below uses three quarters of the radius.
        const int x = cx - cut(rx / 2 * std::sin(theta / 2)) - 5;
        const int y = cy - cut(rx / 2 * std::cos(theta / 2));
        canvas.Text({x, y, x, y}, Percent1(100.0 * wins / total), ChartTextAlign::TopLeft);
    }
    if (losses == 0) {
        canvas.Line(cx, cy, cx, rect.top, 2, CHART_LOSS);
    } else {
        const double theta = 2 * std::numbers::pi * losses / total;
        canvas.FillPie(disc, 90.0 - theta * 180.0 / std::numbers::pi, 90.0, CHART_LOSS);
        const int x = cx + cut(0.75 * rx * std::sin(theta / 2)) - 5;
        const int y = cy - cut(0.75 * rx * std::cos(theta / 2));
        canvas.Text({x, y, x, y}, Percent1(100.0 * losses / total), ChartTextAlign::TopLeft);
    }
}

void DrawOpeningBarChart(IChartCanvas &canvas, const ChartRect &rect, const std::vector<OpeningCounts> &openings) {
    const int n = static_cast<int>(openings.size());
    if (n == 0) return;
    // Each opening takes three units of height. For example, a height of 300 and 5 openings give a
    // unit of 20.
    const int unit = (rect.bottom - rect.top) / (3 * n);
    // Starting at 1 keeps the division by max defined when every count is zero.
    int max = 1;
    for (const OpeningCounts &o : openings) {
        int sum = 0;
        for (int c : o.counts)
            sum += c;
        max = std::max(max, sum);
    }
    const int half = (rect.right - rect.left) / 2;
    const int mid = rect.left + half;
    // The longest total stops 10 short of the right edge.
    const int length = half - 10;
    canvas.Line(mid, rect.top, mid, rect.bottom, 1, 0);
    const auto bar = [&](int y, int count, uint32_t colour) {
        canvas.FillRect({mid, y, mid + count * length / max, y + unit / 2}, colour);
    };
    for (int i = 0; i < n; ++i) {
        const auto &c = openings[std::size_t(i)].counts;
        const int y = rect.top + 3 * unit * i;
        canvas.Text({rect.left, y, mid - 10, y + unit}, openings[std::size_t(i)].name, ChartTextAlign::TopRight);
        const int all = c[0] + c[1] + c[2] + c[3] + c[4] + c[5];
        // The bars stack by overdrawing: the total in loss colour, then wins plus draws, then
        // wins. Each colour's visible length is then its own count. Indexes 0 and 3 are the red
        // and blue wins.
        bar(y, all, CHART_LOSS);
        bar(y, c[0] + c[1] + c[3] + c[4], CHART_DRAW);
        bar(y, c[0] + c[3], CHART_WIN);
        const auto sideBar = [&](int top, int wins, int draws, int losses, const char *label) {
            const int end = mid + (wins + draws + losses) * length / max;
            bar(top, wins + draws + losses, CHART_LOSS);
            canvas.Text({end + 10, top, end + 10, top}, label, ChartTextAlign::TopLeft);
            bar(top, wins + draws, CHART_DRAW);
            bar(top, wins, CHART_WIN);
        };
        // With a unit of 20, step is 15, so the three bars of an opening start at y, y+15 and
        // y+30, each 10 high.
        const int step = (3 * unit) / 4;
        sideBar(y + step, c[0], c[1], c[2], "(move 1st)");
        sideBar(y + 2 * step, c[3], c[4], c[5], "(move 2nd)");
    }
}

std::vector<MonthTally> MergeMonthsIntoYears(const std::vector<MonthTally> &months) {
    std::vector<MonthTally> years;
    for (const MonthTally &m : months) {
        // Keys are year × 256 + month. This keeps the year's last two digits with month 0, so 2019
        // March becomes 19 × 256. Months must arrive sorted so that one year's months are
        // adjacent.
        const int key = ((m.key / 256) % 100) * 256;
        if (years.empty() || years.back().key != key) years.push_back({key, 0, 0, 0});
        years.back().wins += m.wins;
        years.back().draws += m.draws;
        years.back().losses += m.losses;
    }
    return years;
}

void DrawMonthChart(IChartCanvas &canvas, const ChartRect &rect, std::vector<MonthTally> months) {
    if (months.empty()) return;
    if (months.size() > 40) months = MergeMonthsIntoYears(months);
    const int n = static_cast<int>(months.size());
    // n+1 columns leave half a column of margin on each side. For example, a width of 800 and 7
    // months give columns of 100.
    const int column = std::max(1, (rect.right - rect.left) / (n + 1));
    int peak = 0;
    for (const MonthTally &m : months)
        peak = std::max({peak, m.wins, m.draws, m.losses});
    // Each column holds three bars, each from 1 to 10 wide.
    const int bar = std::clamp(column / 3, 1, 10);
    // The bottom 100 units hold the labels and the top 20 stay clear.
    const int base = rect.bottom - 100;
    const int height = base - rect.top - 20;
    canvas.Line(rect.left, base, rect.right, base, 1, 0);
    // The axis is drawn even when every count is zero, which also avoids dividing by peak.
    if (peak == 0) return;
    int x = rect.left + column / 2 - bar;
    int previousYear = -1;
    for (const MonthTally &m : months) {
        canvas.FillRect({x, base - m.wins * height / peak, x + bar, base}, CHART_WIN);
        canvas.FillRect({x + bar, base - m.draws * height / peak, x + 2 * bar, base}, CHART_DRAW);
        canvas.FillRect({x + 2 * bar, base - m.losses * height / peak, x + 3 * bar, base}, CHART_LOSS);
        const int year = (m.key / 256) % 100;
        const int month = m.key % 256;
        std::string label;
        // A month name appears only in columns wider than 30. Merged years have month 0, so they
        // get only the year, written when it changes.
        if (column > 30 && month >= 1 && month <= 12)
            label = std::string(CPlayerStatistics::MonthName(month)) + " " + TwoDigits(year);
        else if (year != previousYear)
            label = TwoDigits(year);
        previousYear = year;
        if (!label.empty()) canvas.Text({x + bar, base + 5, x + 2 * bar, rect.bottom}, label, ChartTextAlign::TopCentre);
        x += column;
    }
}

void DrawChartLegend(IChartCanvas &canvas, const ChartRect &rect, int boxSize) {
    static const uint32_t colours[3] = {CHART_WIN, CHART_DRAW, CHART_LOSS};
    static const char *const labels[3] = {"win", "draw", "loss"};
    // For example, a box size of 15 gives rows 22 apart, with each label starting 22 right of its
    // box.
    const int step = (3 * boxSize) / 2;
    for (int k = 0; k < 3; ++k) {
        const int top = rect.top + k * step;
        canvas.FillRect({rect.left, top, rect.left + boxSize, top + boxSize}, colours[k]);
        canvas.Text({rect.left + step, top, rect.right, top + boxSize}, labels[k], ChartTextAlign::MiddleLeft);
    }
}

void DrawResultPies(IChartCanvas &canvas, const ResultTally &tally) {
    const auto &red = tally.counts[1];
    const auto &blue = tally.counts[0];
    // Side 1 is red and side 0 blue; indexes 1 to 3 are wins, draws and losses.
    DrawResultPie(canvas, {20, 0, 180, 160}, red[1] + blue[1], red[2] + blue[2], red[3] + blue[3]);
    // The caption box reaches 20 below the pie, and bottom-centring puts the text under it.
    canvas.Text({20, 0, 180, 180}, "All games", ChartTextAlign::BottomCentre);
    DrawResultPie(canvas, {200, 0, 360, 160}, red[1], red[2], red[3]);
    canvas.Text({200, 0, 360, 180}, "Play red side", ChartTextAlign::BottomCentre);
    DrawResultPie(canvas, {380, 0, 540, 160}, blue[1], blue[2], blue[3]);
    canvas.Text({380, 0, 540, 180}, "Play blue side", ChartTextAlign::BottomCentre);
    DrawChartLegend(canvas, {560, 20, 640, 180}, 15);
}

void DrawOpeningBars(IChartCanvas &canvas, const std::vector<OpeningCounts> &openings) {
    // The chart grows by one fixed row height per listed opening.
    const int h = CHART2_ROW_HEIGHT * static_cast<int>(openings.size());
    DrawOpeningBarChart(canvas, {0, 0, CHART2_WIDTH, h}, openings);
    DrawChartLegend(canvas, {520, h - 420, CHART2_WIDTH, h}, 15);
}

void DrawTimeline(IChartCanvas &canvas, const std::vector<MonthTally> &months) {
    DrawMonthChart(canvas, {0, 0, CHART3_WIDTH, CHART3_HEIGHT}, months);
    DrawChartLegend(canvas, {400, 0, CHART3_WIDTH, CHART3_HEIGHT}, 15);
}

/*
 * Computes the score chart's geometry for painting. LayoutScoreChart fits the plot rectangle into
 * the client area, scans the plies once for one side's scores and both sides' analysis marks,
 * derives the vertical range in hundreds and its step, then adds the pies, the grid, the axis
 * labels and the line. The grid, axes and line read top, bottom, step, spacing and zeroY as the
 * scan leaves them, so they run after it. A count of 0 means no line, and the axes show only their
 * names.
 */
#include "game/ScoreChartLayout.h"

#include "platform/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// A ply with this score has none: it is left out of the range and breaks the line.
constexpr int NO_CHART_SCORE = 20000;

int Ceil100(int value) {
    // Rounds up to a multiple of 100: 250 gives 300, -250 gives -200.
    return static_cast<int>(std::ceil(static_cast<float>(value) * 0.01f)) * 100;
}

int Floor100(int value) {
    // Rounds down to a multiple of 100: -250 gives -300, 250 gives 200.
    return static_cast<int>(std::floor(static_cast<float>(value) * 0.01f)) * 100;
}

// y of a score; the caller guarantees top != bottom.
int ScoreY(const ChartLayout &c, int score) {
    const int height = c.plot.bottom - c.plot.top;
    // Linear: top maps to plot.top and bottom to plot.bottom. Example: top 300, bottom -100,
    // height 200: score 0 lies 300 * 200 / 400 = 150 pixels below plot.top.
    return c.plot.top + (c.top - score) * height / (c.top - c.bottom);
}

ChartPie MakePie(const ListRect &q, int side, bool lineShown, int matched, int judged) {
    ChartPie pie;
    pie.rect = q;
    pie.side = side;
    pie.matched = matched;
    pie.judged = judged;
    if (side == 0) {
        // Side 0 is red and side 1 blue, in paler shades when the score line is drawn over the
        // pie.
        pie.sliceColour = lineShown ? ChartRgb(238, 170, 170) : ChartRgb(255, 0, 0);
    } else {
        pie.sliceColour = lineShown ? ChartRgb(170, 170, 238) : ChartRgb(0, 0, 255);
    }
    pie.restColour = lineShown ? ChartRgb(221, 238, 238) : ChartRgb(34, 204, 204);
    pie.rx = (q.right - q.left) / 2;
    // The bottom 3 pixels of the rectangle stay outside the ellipse.
    pie.ry = (q.bottom - 3 - q.top) / 2;
    pie.centre = {(q.left + q.right) / 2, (q.top + q.bottom - 3) / 2};
    if (matched == 0) {
        pie.fraction = 0;
        pie.sliceEnd = {pie.centre.x, q.top};
        pie.label = {pie.centre.x - 30, q.top + 5};
    } else {
        // matched counts only judged plies, so judged is at least matched and not zero here.
        const double f = static_cast<double>(matched) / judged;
        pie.fraction = f;
        const double theta = 2 * std::numbers::pi * f;
        // The slice ends at angle 2πf from twelve o'clock, turning left: f = 0.25 puts the end at
        // (centre.x - rx, centre.y). Both coordinates use rx.
        pie.sliceEnd = {pie.centre.x - static_cast<int>(pie.rx * std::sin(theta)),
                        pie.centre.y - static_cast<int>(pie.rx * std::cos(theta))};
        // The label sits at half the radius along the half angle πf, with ry as the radius for
        // fractions up to 0.45 or from 0.75 and rx between.
        const int rho = (f <= 0.45 || f >= 0.75) ? pie.ry : pie.rx;
        pie.label = {pie.centre.x - static_cast<int>(rho / 2 * std::sin(std::numbers::pi * f)),
                     pie.centre.y - static_cast<int>(rho / 2 * std::cos(std::numbers::pi * f))};
    }
    // Example: 3 matched of 6 judged gives "50.0%" and "3/6".
    pie.percentText = StringPrintf("%.1f%%", 100 * pie.fraction);
    pie.ratioText = StringPrintf("%d", matched) + "/" + StringPrintf("%d", judged);
    return pie;
}

void LayoutGrid(ChartLayout &c) {
    const ListRect &p = c.plot;
    const int height = p.bottom - p.top;
    // A range reaching 8000 gets a band: above score 8000 when top exceeds 8000, else below score
    // -8000 when that lies within the plot.
    if (c.top != c.bottom && (c.top >= 8000 || c.bottom <= -8000)) {
        if (c.top > 8000) {
            c.hasMateBand = true;
            c.mateBand = {p.left, p.top, p.right, std::min(ScoreY(c, 8000), p.bottom)};
        } else {
            const int y = ScoreY(c, -8000);
            if (y <= p.bottom) {
                c.hasMateBand = true;
                c.mateBand = {p.left, std::max(y, p.top), p.right, p.bottom};
            }
        }
    }
    // No grid for an empty chart or when plies are at most one pixel apart.
    if (c.count == 0 || c.spacing <= 1) return;
    int spacing = c.spacing;
    int indexStep = 1;
    // Plies 2 or 3 pixels apart get a line every 5 plies; otherwise every ply has one, and every
    // fifth line (index 4, 9, ...) is flagged.
    if (spacing <= 3) {
        spacing *= 5;
        indexStep = 5;
    }
    int index = 0;
    for (int x = p.left + spacing; x < p.right; x += spacing, index += indexStep)
        c.gridLines.push_back({{x, p.top}, {x, p.bottom}, index % 5 == 4});
    // The pixels per score step, doubled at most twice while below 4: 1 becomes 2, then 4.
    int dy = c.step * height / (c.top - c.bottom);
    if (dy == 0) return;
    if (dy < 4) dy *= 2;
    if (dy < 4) dy *= 2;
    // Horizontal lines run out from the zero line both ways; the zero line itself is not added.
    for (int y = c.zeroY + dy; y < p.bottom; y += dy)
        c.gridLines.push_back({{p.left, y}, {p.right, y}, false});
    for (int y = c.zeroY - dy; y > p.top; y -= dy)
        c.gridLines.push_back({{p.left, y}, {p.right, y}, false});
}

void LayoutAxes(ChartLayout &c) {
    const ListRect &p = c.plot;
    const int width = p.right - p.left;
    const int height = p.bottom - p.top;
    if (c.count == 0) {
        c.labels.push_back({{p.left, p.bottom + 2}, {}, false, "0"});
        if (width > 35) c.labels.push_back({{p.right - 30, p.bottom + 2}, {}, false, "move"});
        c.labels.push_back({{p.left - 28, p.top - 2}, {}, false, "score"});
        return;
    }
    if (c.spacing != 0) {
        // Labels every ply under 10 plies, else every 5, 10 or 50 plies as the spacing shrinks.
        const int k = c.count < 10 ? 1 : c.spacing > 5 ? 5 : c.spacing > 2 ? 10 : 50;
        for (int j = k; j <= c.count; j += k)
            c.labels.push_back({{p.left + j * c.spacing - 2, p.bottom + 2}, {}, false, StringPrintf("%d", j)});
    }
    int dy = c.step * height / (c.top - c.bottom);
    // Steps of 2 pixels or less get no score labels; otherwise the step and its value double
    // together, at most twice, until 10 pixels apart.
    if (dy <= 2) return;
    int v = c.step;
    for (int i = 0; i < 2 && dy < 10; ++i) {
        dy *= 2;
        v *= 2;
    }
    auto label = [&](int y, const std::string &text) {
        c.labels.push_back({{p.left - 2, y - 4}, {p.left - 25, y - 4, p.left - 2, y + 6}, true, text});
    };
    int n = 1;
    for (int y = c.zeroY + dy; y <= p.bottom; y += dy, ++n)
        label(y, StringPrintf("%+d", -n * v / 10));
    n = 0;
    for (int y = c.zeroY; y >= p.top; y -= dy, ++n)
        label(y, StringPrintf("%d", n * v / 10));
}

void LayoutLine(const ChartInput &input, ChartLayout &c) {
    if (c.count == 0) return;
    // Mode 0 charts the even plies, any other mode the odd ones; mode 2 counts nothing in the
    // scan, so its count is 0 and this returns.
    const int side = input.chartMode == 0 ? 0 : 1;
    c.lineColour = side == 0 ? ChartRgb(255, 0, 0) : ChartRgb(0, 0, 255);
    bool previous = false;
    ChartPoint last;
    for (int j = 1; j <= c.count; ++j) {
        // Point j is ply side + 2(j - 1) at x = left + j * spacing: side 1, j = 3 gives ply 5.
        const int ply = side + 2 * (j - 1);
        if (ply >= static_cast<int>(input.plies.size())) break;
        const int score = input.plies[ply].score;
        if (score == NO_CHART_SCORE) {
            previous = false;
            continue;
        }
        const ChartPoint point{c.plot.left + j * c.spacing, ScoreY(c, score)};
        if (previous) c.segments.push_back({last, point});
        c.rings.push_back(point);
        // The current marker goes on the charted ply that is the current ply or the one before it.
        if (ply == input.currentPly || ply == input.currentPly - 1) {
            c.hasCurrent = true;
            c.current = point;
        }
        previous = true;
        last = point;
    }
}

} // namespace

uint32_t ChartRgb(int red, int green, int blue) {
    // Red in the low byte, blue in bits 16-23: ChartRgb(255, 0, 0) is 0xFF.
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

ListRect ChartPieRect(const ListRect &area) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    // Each side is two thirds of the area, at least 60 but never more than the area; both at least
    // 150 give a square, otherwise each is capped at 150. Example: 300 by 120 gives a = 200 and b
    // = 80, so the rectangle is 150 by 80.
    const int a = std::min(w, std::max(2 * w / 3, 60));
    const int b = std::min(h, std::max(2 * h / 3, 60));
    int width;
    int height;
    if (a >= 150 && b >= 150) {
        width = height = std::min(a, b);
    } else {
        width = std::min(a, 150);
        height = std::min(b, 150);
    }
    const int left = (area.left + area.right) / 2 - width / 2;
    const int top = (area.top + area.bottom) / 2 - height / 2;
    return {left, top, left + width, top + height};
}

ChartLayout LayoutScoreChart(const ChartInput &input) {
    ChartLayout c;
    const ListRect &r = input.client;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A client under 30 pixels either way leaves the chart invisible.
    if (width < 30 || height < 30) return c;
    c.visible = true;
    ListRect &p = c.plot;
    // A left margin of 30 holds the score labels; a narrow client keeps only its right 30 pixels.
    if (width > 60) {
        p.left = r.left + 30;
        p.right = r.right - 4;
    } else {
        p.left = r.right - 30;
        p.right = r.right;
    }
    if (height > 40) {
        p.top = r.top + 4;
        p.bottom = r.bottom - 20;
    } else {
        p.top = r.top;
        p.bottom = r.top + 20;
    }
    // Scans every ply, or only those before the current one; tournament mode scans none.
    int n = input.fullRange ? static_cast<int>(input.plies.size()) : input.currentPly;
    n = std::clamp(n, 0, static_cast<int>(input.plies.size()));
    if (input.tournament) n = 0;

    // The scan: every value is set afresh on each paint.
    int maxScore = 0;
    int minScore = 0;
    // Mode 2 without pies skips the scan, leaving a range of 0 to 0.
    if (input.pies || input.chartMode != 2) {
        // Starting values beyond ±10001 let the first score set both; with no score they fall back
        // to 0.
        maxScore = -10001;
        minScore = 10001;
        bool anyScore = false;
        for (int i = 0; i < n; ++i) {
            const ChartPly &ply = input.plies[i];
            const int side = i % 2;
            if (input.chartMode != 2 && side == (input.chartMode == 0 ? 0 : 1)) {
                ++c.count;
                if (ply.score != NO_CHART_SCORE) {
                    anyScore = true;
                    maxScore = std::max(maxScore, ply.score);
                    minScore = std::min(minScore, ply.score);
                }
            }
            if (input.pies && ply.analysisMark != 0) {
                ++c.judged[side];
                if (ply.analysisMark == 2) ++c.matched[side];
            }
        }
        if (!anyScore) {
            c.count = 0;
            maxScore = minScore = 0;
        }
    }
    // The range always includes 0: scores 250 and -130 give top 300 and bottom -200.
    c.top = std::max(Ceil100(maxScore), 0);
    c.bottom = std::min(Floor100(minScore), 0);
    // A flat range draws no line, which also keeps ScoreY from dividing by zero.
    if (c.top == c.bottom) c.count = 0;
    const int range = c.top - c.bottom;
    // Example: a range of 500 gives steps of 100.
    c.step = range < 200 ? 50 : range < 2000 ? 100 : range < 4000 ? 500 : 2000;
    // Spreads the points over count + 1 gaps: a plot 300 wide with 9 points gives a spacing of 30.
    c.spacing = (p.right - p.left) / (c.count + 1);
    c.zeroY = c.top != c.bottom ? ScoreY(c, 0) : p.bottom;

    // Two pies side by side when both sides have judged plies, else one pie over the whole plot.
    if (input.pies && c.judged[0] + c.judged[1] != 0) {
        const bool lineShown = input.chartMode != 2;
        if (c.judged[0] != 0 && c.judged[1] != 0) {
            const int half = (p.right - p.left) / 2;
            c.pies.push_back(MakePie(ChartPieRect({p.left, p.top, p.right - half, p.bottom}), 0, lineShown,
                                     c.matched[0], c.judged[0]));
            c.pies.push_back(MakePie(ChartPieRect({p.left + half, p.top, p.right, p.bottom}), 1, lineShown,
                                     c.matched[1], c.judged[1]));
        } else {
            const int side = c.judged[0] != 0 ? 0 : 1;
            c.pies.push_back(MakePie(ChartPieRect(p), side, lineShown, c.matched[side], c.judged[side]));
        }
        const ListRect &last = c.pies.back().rect;
        // A caption fits above the last pie when more than 20 pixels are free and the plot is over
        // 100 wide.
        if (last.top > p.top + 20 && p.right - p.left > 100) {
            c.hasCaption = true;
            c.caption = {p.left, p.top, p.right, last.top};
        }
    }
    // The grid is optional; axes and line follow always, drawn over it.
    if (input.grid) LayoutGrid(c);
    LayoutAxes(c);
    LayoutLine(input, c);
    return c;
}

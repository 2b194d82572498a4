#pragma once

#include "database/PlayerStatistics.h"

#include <cstdint>
#include <string>
#include <vector>

// The three pictures of the statistics report, drawn on any canvas: pies of the results (chart 1), bars per
// opening (chart 2) and a timeline of months (chart 3). Coordinates are pixels, x to the right, y down.
struct ChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ChartRect &) const = default;
};

// Colours as 0x00RRGGBB.
constexpr uint32_t CHART_WIN = 0xF02020;
constexpr uint32_t CHART_DRAW = 0xDDEEDD;
constexpr uint32_t CHART_LOSS = 0x4040F0;
constexpr uint32_t CHART_PIE_EDGE = 0x7777F0;
constexpr uint32_t CHART_BACKGROUND = 0xFFFFFF;

// Where a text goes in its rectangle (always on one line, not clipped).
enum class ChartTextAlign {
    TopLeft,      // its top-left corner at the rectangle's
    TopRight,     // right-aligned, at the top
    TopCentre,    // centred, at the top
    BottomCentre, // centred, at the bottom
    MiddleLeft,   // left, centred vertically
};

// What the painters draw with. Texts are UTF-8, in Arial 12 points, black.
class IChartCanvas {
public:
    virtual ~IChartCanvas() = default;
    virtual void FillRect(const ChartRect &rect, uint32_t colour) = 0;
    virtual void FillEllipse(const ChartRect &rect, uint32_t colour) = 0;
    // The slice of the ellipse from startDegrees to endDegrees, counter-clockwise from three o'clock.
    virtual void FillPie(const ChartRect &rect, double startDegrees, double endDegrees, uint32_t colour) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, int width, uint32_t colour) = 0;
    virtual void Text(const ChartRect &rect, const std::string &text, ChartTextAlign align) = 0;
};

// Picture sizes.
constexpr int CHART1_WIDTH = 640;
constexpr int CHART1_HEIGHT = 180;
constexpr int CHART2_WIDTH = 650;
constexpr int CHART2_ROW_HEIGHT = 70;
constexpr int CHART3_WIDTH = 800;
constexpr int CHART3_HEIGHT = 400;

// The painters.
void DrawResultPie(IChartCanvas &canvas, const ChartRect &rect, int wins, int draws, int losses);
void DrawOpeningBarChart(IChartCanvas &canvas, const ChartRect &rect, const std::vector<OpeningCounts> &openings);
void DrawMonthChart(IChartCanvas &canvas, const ChartRect &rect, std::vector<MonthTally> months);
void DrawChartLegend(IChartCanvas &canvas, const ChartRect &rect, int boxSize);

// Whole pictures on a canvas of the picture's size (filled white by the caller).
void DrawResultPies(IChartCanvas &canvas, const ResultTally &tally);
void DrawOpeningBars(IChartCanvas &canvas, const std::vector<OpeningCounts> &openings);
void DrawTimeline(IChartCanvas &canvas, const std::vector<MonthTally> &months);

// Months merged into years (two-digit year x 256, no month) when there are more than 40.
std::vector<MonthTally> MergeMonthsIntoYears(const std::vector<MonthTally> &months);

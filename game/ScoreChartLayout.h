#pragma once

#include "game/MoveListLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The score chart's geometry: what a paint of the chart draws, computed from the game's ply records and the
// chart settings without a window. The window only draws these primitives.

struct ChartPly {
    int score = 20000; // 20000: none
    int analysisMark = 0;
};

struct ChartInput {
    ListRect client;
    std::vector<ChartPly> plies; // every ply of the game
    int currentPly = 0;          // plies made up to the current move
    bool fullRange = true;
    int chartMode = 0;       // "ChrtM": 0 red, 1 blue, 2 no line
    bool pies = false;       // "PieM"
    bool grid = true;        // "ChrtG"
    bool tournament = false; // "LimM" tournament bit
};

struct ChartPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ChartPoint &other) const = default;
};

struct ChartLabel {
    ChartPoint at; // top-left corner (or the right edge for right-aligned labels)
    ListRect box;  // for right-aligned score labels; empty otherwise
    bool rightAligned = false;
    std::string text;
};

struct ChartPie {
    ListRect rect;
    int side = 0; // 0 red, 1 blue
    uint32_t sliceColour = 0;
    uint32_t restColour = 0;
    int matched = 0;
    int judged = 0;
    double fraction = 0;
    ChartPoint centre;
    int rx = 0;
    int ry = 0;
    ChartPoint sliceEnd; // where the slice's second radius meets the rim
    ChartPoint label;
    std::string percentText;
    std::string ratioText;
};

struct ChartGridLine {
    ChartPoint from;
    ChartPoint to;
    bool marked = false;
};

struct ChartLayout {
    bool visible = false; // false: nothing at all is drawn
    ListRect plot;
    int top = 0;
    int bottom = 0;
    int count = 0;
    int step = 0;
    int spacing = 0;
    int zeroY = 0;
    std::vector<ChartPie> pies;
    bool hasCaption = false;
    ListRect caption;
    bool hasMateBand = false;
    ListRect mateBand;
    std::vector<ChartGridLine> gridLines;
    std::vector<ChartLabel> labels;
    uint32_t lineColour = 0;
    std::vector<std::array<ChartPoint, 2>> segments;
    std::vector<ChartPoint> rings;
    bool hasCurrent = false;
    ChartPoint current;
    // The scan's figures, for the pies and the tests.
    int judged[2] = {0, 0};
    int matched[2] = {0, 0};
};

// Colours 0x00BBGGRR.
uint32_t ChartRgb(int red, int green, int blue);

ChartLayout LayoutScoreChart(const ChartInput &input);

// A pie's rectangle, centred in `area`.
ListRect ChartPieRect(const ListRect &area);

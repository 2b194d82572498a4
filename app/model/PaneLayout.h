#pragma once

#include "game/MoveListLayout.h"

#include <array>
#include <string>
#include <vector>

class CGameHeader;

// The window-free parts of Kes's panes: where the thinking pane's lines go, the thinking pane's title, the game
// title strip's texts, the move-list pane's three children, the first pane width and the check of a saved pane
// layout.

// The thinking pane's statics, in the pane's order.
enum ThinkingStatic : int {
    THINKING_TITLE_STATIC,
    THINKING_ICON_STATIC,
    THINKING_A, // depth
    THINKING_B, // move being searched
    THINKING_C, // first move of the variation with its number
    THINKING_D, // variation
    THINKING_E, // score
    THINKING_F, // nodes and speed
    THINKING_STATIC_COUNT
};

// What the thinking pane's statics need to show their longest usual texts whole, in pixels, bevel included;
// 0 asks for no more than the fixed layout gives. Rows are `rowHeight` high (at least 20).
struct ThinkingTextRoom {
    std::array<int, THINKING_STATIC_COUNT> width{};
    int rowHeight = 20;
    // A line of the variation; 0 leaves the variation's box down to the bottom.
    int lineHeight = 0;
};
// What the variation's box needs beyond its lines: the bevel and the margin at the top and the bottom.
constexpr int THINKING_VARIATION_PADDING = 6;

// The rectangles of the eight statics for a client area; a static with no width is still placed. The fixed
// layout (title and icon; first move, depth and searched move; nodes and score; then the variation) holds
// where the texts fit it. Narrower: the icon keeps its room beside the title, the depth and the searched move
// are left out when they cannot have theirs, the nodes line gives the score room down to its own need, and
// then the score moves to a row of its own above the variation. The variation's box holds whole lines (one at
// least), so that none shows cut.
std::array<ListRect, THINKING_STATIC_COUNT> LayoutThinkingPane(int width, int height,
                                                               const ThinkingTextRoom &room = {});
// The least height of a thinking pane `width` wide that shows its rows and `lines` lines of the variation.
int ThinkingPaneHeightFor(int width, int lines, const ThinkingTextRoom &room);

// The title line of a computing mode: "Kesto" (or "Tournament" with the "LimM" tournament bit), "Analysis",
// "Analysis On Fly", "Find Solution", or empty.
std::string ThinkingModeTitle(int computingMode, int levelMode);

struct GameTitleTexts {
    std::string players; // "%s %s %s": red, result mark, black
    std::string event;
};
GameTitleTexts MakeGameTitleTexts(const CGameHeader &header);

struct ReportPaneLayout {
    ListRect title;
    ListRect note;
    ListRect list;
};
// The title strip is `titleHeight` high (40 at the usual font), the note under it 45.
ReportPaneLayout LayoutReportPane(int width, int height, bool noteVisible, int titleHeight = 40);

// The width of the docked panes at the first start, for the usable screen width of the frame's client area.
int FirstPaneWidth(int usableWidth);
// The heights in the docked column for the screen's client height h: clock 80, move list, score chart, thinking.
std::array<int, 4> FirstPaneHeights(int height);

// What a saved layout may ask of the docking manager: sizes and positions within the screens' extent, and a few
// rows and layers.
struct PaneLayoutLimits {
    int screenWidth = 8192;
    int screenHeight = 8192;
    static constexpr int MAX_ROW = 16;
    static constexpr int MAX_LAYER = 16;
    static constexpr int MAX_PROPORTION = 1000000;
};

// A saved pane layout (the docking manager's perspective string) is used only when every pane it names is one
// of `names`, it names each of them, and every number in it is a whole number within `limits`: a damaged,
// foreign or stale layout is refused, and none can stall the docking manager.
bool VerifyPaneLayout(const std::string &layout, const std::vector<std::string> &names,
                      const PaneLayoutLimits &limits = {});

// The window-free parts of the panes: the thinking pane's rows, its titles, the game title texts, the move-list
// pane's children, the first pane sizes and the check of a saved layout.
#include "app/PaneLayout.h"
#include "app/Settings.h"
#include "game/GameHeader.h"

#include <gtest/gtest.h>

TEST(PaneLayout, ThinkingPaneRows) {
    auto r = LayoutThinkingPane(400, 200);
    // L 7, R 393, T 2, B 198.
    EXPECT_EQ(r[THINKING_TITLE_STATIC], (ListRect{7, 2, 202, 22}));
    EXPECT_EQ(r[THINKING_ICON_STATIC], (ListRect{207, 2, 277, 22}));
    EXPECT_EQ(r[THINKING_C], (ListRect{7, 27, 77, 47}));
    EXPECT_EQ(r[THINKING_A], (ListRect{82, 27, 202, 47}));
    EXPECT_EQ(r[THINKING_B], (ListRect{207, 27, 393, 47}));
    EXPECT_EQ(r[THINKING_F], (ListRect{7, 52, 202, 72}));
    EXPECT_EQ(r[THINKING_E], (ListRect{207, 52, 393, 72}));
    EXPECT_EQ(r[THINKING_D], (ListRect{7, 77, 393, 198}));
    // Narrower than 75 pixels right of line C: no depth and no move line.
    r = LayoutThinkingPane(150, 100);
    EXPECT_EQ(r[THINKING_A].right - r[THINKING_A].left, 0);
    EXPECT_EQ(r[THINKING_B].right - r[THINKING_B].left, 0);
    // Room for the depth line but not the move line.
    r = LayoutThinkingPane(250, 100);
    EXPECT_GT(r[THINKING_A].right - r[THINKING_A].left, 0);
    EXPECT_EQ(r[THINKING_B].right - r[THINKING_B].left, 0);
    // A pane too small for anything keeps every rectangle well formed.
    for (const ListRect &rect : LayoutThinkingPane(5, 5))
        EXPECT_LE(rect.left, rect.right);
}

TEST(PaneLayout, ThinkingModeTitles) {
    const struct {
        int mode, level;
        const char *title;
    } cases[] = {{0, 0, "Kesto"},
                 {0, LEVEL_TOURNAMENT | LEVEL_BLITZ, "Tournament"},
                 {1, 0, "Analysis"},
                 {2, LEVEL_TOURNAMENT, "Analysis On Fly"},
                 {3, 0, "Find Solution"},
                 {6, 0, ""},
                 {-1, 0, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(ThinkingModeTitle(c.mode, c.level), c.title) << c.mode;
}

TEST(PaneLayout, GameTitleTexts) {
    CGameHeader header;
    header.kind = {PLAYER_HUMAN, PLAYER_ENGINE}; // black human, red the engine
    header.name = {"", "Someone"};
    header.result = 5;
    header.date = 0;
    GameTitleTexts texts = MakeGameTitleTexts(header);
    EXPECT_EQ(texts.players, std::string(GetEngineName()) + " (L) NoName");
    EXPECT_EQ(texts.event, "");
    const struct {
        int result;
        const char *mark;
    } marks[] = {{0, "-"}, {1, "-"}, {2, "(D)"}, {3, "(W)"}, {4, "(W)"}, {5, "(L)"}, {6, "(L)"}, {9, "-"}};
    header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    header.name = {"Bo", "Al"};
    for (const auto &m : marks) {
        header.result = m.result;
        EXPECT_EQ(MakeGameTitleTexts(header).players, std::string("Al ") + m.mark + " Bo");
    }
    header.place = "Hanoi";
    header.date = PackDate(2024, 3, 5);
    const std::string date = FormatDate(header.date);
    EXPECT_EQ(MakeGameTitleTexts(header).event, "Hanoi, " + date);
    header.place.clear();
    EXPECT_EQ(MakeGameTitleTexts(header).event, date);
    header.place = "Hanoi";
    header.date = 0;
    EXPECT_EQ(MakeGameTitleTexts(header).event, "Hanoi");
    header.event = "Open";
    EXPECT_EQ(MakeGameTitleTexts(header).event, "Open");
    header.eventNumber = 7;
    EXPECT_EQ(MakeGameTitleTexts(header).event, "Open, 7");
}

TEST(PaneLayout, ReportPaneChildren) {
    ReportPaneLayout layout = LayoutReportPane(300, 400, false);
    EXPECT_EQ(layout.title, (ListRect{0, 0, 300, 40}));
    EXPECT_EQ(layout.note.bottom - layout.note.top, 0);
    EXPECT_EQ(layout.list, (ListRect{0, 40, 300, 400}));
    layout = LayoutReportPane(300, 400, true);
    EXPECT_EQ(layout.note, (ListRect{0, 40, 300, 85}));
    EXPECT_EQ(layout.list, (ListRect{0, 85, 300, 400}));
    // A pane 60 pixels high: the note gets 20, the list none.
    layout = LayoutReportPane(300, 60, true);
    EXPECT_EQ(layout.note.bottom - layout.note.top, 20);
    EXPECT_EQ(layout.list.bottom - layout.list.top, 0);
    layout = LayoutReportPane(300, 30, true);
    EXPECT_EQ(layout.title.bottom, 30);
    EXPECT_LE(layout.list.top, layout.list.bottom);
}

TEST(PaneLayout, FirstPaneSizes) {
    EXPECT_EQ(FirstPaneWidth(600), 330);
    EXPECT_EQ(FirstPaneWidth(800), 400);
    EXPECT_EQ(FirstPaneWidth(900), 450);
    EXPECT_EQ(FirstPaneWidth(901), 450);
    EXPECT_EQ(FirstPaneWidth(902), 450);
    EXPECT_EQ(FirstPaneWidth(1800), 450);
    auto heights = FirstPaneHeights(1000);
    EXPECT_EQ(heights[0], 80);
    EXPECT_EQ(heights[2], 230);
    EXPECT_EQ(heights[3], 230);
    EXPECT_EQ(heights[1], 1000 - 80 - 230);
    heights = FirstPaneHeights(500);
    EXPECT_EQ(heights[2], 150);
    EXPECT_EQ(heights[1], 270);
}

TEST(PaneLayout, SavedLayoutIsCheckedBeforeUse) {
    const std::vector<std::string> names = {"board", "clock", "movelist"};
    const std::string good = "layout2|name=board;caption=;state=768;dir=5|name=clock;caption=Clock;dir=2|"
                             "name=movelist;caption=Move List\\|x;dir=2|dock_size(2,1,0)=332|";
    EXPECT_TRUE(VerifyPaneLayout(good, names));
    const struct {
        std::string layout;
        const char *why;
    } bad[] = {
        {"", "empty"},
        {"layout1|name=board|name=clock|name=movelist|", "foreign version"},
        {"layout2|name=board;x=1|name=clock|", "a pane missing"},
        {"layout2|name=board|name=clock|name=movelist|name=players|", "an unknown pane"},
        {"layout2|name=board|name=clock|name=clock|name=movelist|", "a pane twice"},
        {"layout2|name=board|garbage|name=clock|name=movelist|", "damaged"},
        {"\x01\x02 random bytes", "random"},
    };
    for (const auto &b : bad)
        EXPECT_FALSE(VerifyPaneLayout(b.layout, names)) << b.why;
}

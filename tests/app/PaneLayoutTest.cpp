// The window-free parts of the panes: the thinking pane's rows, its titles, the game title texts, the move-list
// pane's children, the first pane sizes and the check of a saved layout.
#include "app/model/PaneLayout.h"
#include "app/model/Settings.h"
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

// What the lines need in the pane's fonts at 100 dots per inch, and at half as large again.
ThinkingTextRoom UsualRoom() {
    ThinkingTextRoom room;
    room.width = {134, 22, 113, 130, 74, 0, 134, 164};
    return room;
}

ThinkingTextRoom LargeRoom() {
    ThinkingTextRoom room;
    room.width = {204, 22, 170, 196, 108, 0, 205, 247};
    room.rowHeight = 29;
    return room;
}

int Width(const ListRect &rect) {
    return rect.right - rect.left;
}

bool Overlap(const ListRect &a, const ListRect &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(PaneLayout, ThinkingPaneGivesEveryTextItsRoom) {
    // Wide enough (the first start's 450): the fixed rows, every line beside its neighbour.
    auto r = LayoutThinkingPane(450, 200, UsualRoom());
    EXPECT_EQ(r[THINKING_TITLE_STATIC], (ListRect{7, 2, 202, 22}));
    EXPECT_EQ(r[THINKING_ICON_STATIC], (ListRect{207, 2, 277, 22}));
    EXPECT_EQ(r[THINKING_C], (ListRect{7, 27, 81, 47})); // its longest first move is 74 wide
    EXPECT_EQ(r[THINKING_A], (ListRect{86, 27, 206, 47}));
    EXPECT_EQ(r[THINKING_B], (ListRect{211, 27, 443, 47}));
    EXPECT_EQ(r[THINKING_F], (ListRect{7, 52, 202, 72}));
    EXPECT_EQ(r[THINKING_E], (ListRect{207, 52, 443, 72}));
    EXPECT_EQ(r[THINKING_D], (ListRect{7, 77, 443, 198}));
    // 330 (the first start on a small screen): the nodes line narrows so that the score keeps its row.
    r = LayoutThinkingPane(330, 200, UsualRoom());
    EXPECT_EQ(r[THINKING_F], (ListRect{7, 52, 184, 72}));
    EXPECT_EQ(r[THINKING_E], (ListRect{189, 52, 323, 72}));
    EXPECT_EQ(r[THINKING_B].right, r[THINKING_B].left); // no room for the move searched
    // 270 (the pane in a frame of 900 pixels): the score gets a row of its own above the variation.
    r = LayoutThinkingPane(270, 200, UsualRoom());
    EXPECT_EQ(r[THINKING_F], (ListRect{7, 52, 263, 72}));
    EXPECT_EQ(r[THINKING_E], (ListRect{7, 77, 263, 97}));
    EXPECT_EQ(r[THINKING_D], (ListRect{7, 102, 263, 198}));
    // The icon keeps its room beside the title however narrow the pane.
    r = LayoutThinkingPane(150, 200, UsualRoom());
    EXPECT_EQ(r[THINKING_ICON_STATIC].right, 148);
    EXPECT_EQ(Width(r[THINKING_ICON_STATIC]), 22);

    // Every width, both fonts: no line squeezed below its need where the pane has that much room, none over
    // another, the variation below them all.
    for (const ThinkingTextRoom &room : {UsualRoom(), LargeRoom()}) {
        for (int width = 40; width <= 700; width += 3) {
            r = LayoutThinkingPane(width, 400, room);
            const int inner = width - 14;
            for (int i = 0; i < THINKING_STATIC_COUNT; ++i) {
                const ListRect &rect = r[static_cast<std::size_t>(i)];
                EXPECT_LE(rect.left, rect.right) << width << " " << i;
                const int need = room.width[static_cast<std::size_t>(i)];
                if (i == THINKING_A || i == THINKING_B) {
                    // Left out rather than squeezed.
                    if (Width(rect) > 0) {
                        EXPECT_GE(Width(rect), need) << width << " " << i;
                    }
                } else if (i != THINKING_D && i != THINKING_TITLE_STATIC && inner >= need) {
                    EXPECT_GE(Width(rect), need) << width << " " << i;
                }
                for (int j = 0; j < i; ++j) {
                    if (Width(rect) > 0 && Width(r[static_cast<std::size_t>(j)]) > 0) {
                        EXPECT_FALSE(Overlap(rect, r[static_cast<std::size_t>(j)])) << width << " " << i << " " << j;
                    }
                }
                if (i != THINKING_D) {
                    EXPECT_EQ(rect.bottom - rect.top, std::max(20, room.rowHeight)) << width << " " << i;
                    EXPECT_LE(rect.bottom + 5, r[THINKING_D].top) << width << " " << i;
                }
            }
        }
    }
}

// The variation's box holds whole lines of its text (one at least), and the least height for two lines gives
// two lines at once.
TEST(PaneLayout, ThinkingPaneVariationShowsNoCutLine) {
    ThinkingTextRoom room = UsualRoom();
    room.lineHeight = 17;
    const struct {
        int height;
        int lines;
    } cases[] = {{200, 6}, {110, 1}, {118, 1}, {119, 2}, {130, 2}, {500, 24}};
    for (const auto &c : cases) {
        const ListRect d = LayoutThinkingPane(450, c.height, room)[THINKING_D];
        EXPECT_EQ(d.bottom - d.top, THINKING_VARIATION_PADDING + c.lines * 17) << c.height;
        EXPECT_LE(d.bottom, c.height - 2) << c.height;
    }
    for (const int width : {270, 330, 450}) {
        const int least = ThinkingPaneHeightFor(width, 2, room);
        const ListRect d = LayoutThinkingPane(width, least, room)[THINKING_D];
        EXPECT_EQ(d.bottom - d.top, THINKING_VARIATION_PADDING + 2 * 17) << width;
        const ListRect less = LayoutThinkingPane(width, least - 1, room)[THINKING_D];
        EXPECT_EQ(less.bottom - less.top, THINKING_VARIATION_PADDING + 17) << width;
    }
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
    // A larger font: the title strip as high as its two lines need, the note under it.
    layout = LayoutReportPane(300, 400, true, 57);
    EXPECT_EQ(layout.title, (ListRect{0, 0, 300, 57}));
    EXPECT_EQ(layout.note, (ListRect{0, 57, 300, 102}));
    EXPECT_EQ(layout.list, (ListRect{0, 102, 300, 400}));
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

// Every number of a saved layout is checked before the docking manager sees it: huge rows, layers and dock
// sizes stall it, a floating pane larger than the screen takes a minute to lay out.
TEST(PaneLayout, SavedLayoutNumbersAreBounded) {
    const std::vector<std::string> names = {"board", "clock", "movelist"};
    // As the docking manager writes it.
    const std::string saved =
        "layout2|name=board;caption=;state=768;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=20;besth=20;minw=-1;"
        "minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|name=clock;caption=Clock;state=2132972;"
        "dir=2;layer=1;row=0;pos=0;prop=8000;bestw=450;besth=80;minw=60;minh=30;maxw=-1;maxh=-1;floatx=-1;"
        "floaty=-1;floatw=450;floath=120|name=movelist;caption=Move List;state=2132972;dir=2;layer=1;row=0;pos=1;"
        "prop=65500;bestw=450;besth=655;minw=60;minh=30;maxw=-1;maxh=-1;floatx=1200;floaty=700;floatw=450;"
        "floath=655|dock_size(5,0,0)=22|dock_size(2,1,0)=270|";
    const PaneLayoutLimits screen{1600, 1000};
    ASSERT_TRUE(VerifyPaneLayout(saved, names, screen));
    const struct {
        const char *from;
        const char *to;
    } damages[] = {
        {"row=0;pos=1", "row=2147483647;pos=1"},
        {"layer=1;row=0;pos=1", "layer=2147483647;row=0;pos=1"},
        {"layer=1;row=0;pos=1", "layer=17;row=0;pos=1"},
        {"dock_size(2,1,0)=270", "dock_size(2,1,0)=2147483647"},
        {"dock_size(2,1,0)=270", "dock_size(2,1,0)=1601"},
        {"dock_size(5,0,0)=22", "dock_size(5,0,99)=22"},
        {"dock_size(5,0,0)=22", "dock_size(5,0)=22"},
        {"dock_size(5,0,0)=22", "dock_size(5,0,0)22"},
        {"floatw=450;floath=655", "floatw=99999;floath=99999"},
        {"floatw=450;floath=655", "floatw=450;floath=1001"},
        {"floatx=1200", "floatx=-2000000"},
        {"floaty=700", "floaty=1001"},
        {"bestw=450;besth=655", "bestw=450;besth=2147483647"},
        {"minw=60;minh=30;maxw=-1;maxh=-1;floatx=1200", "minw=-2;minh=30;maxw=-1;maxh=-1;floatx=1200"},
        {"maxw=-1;maxh=-1;floatx=1200", "maxw=99999;maxh=-1;floatx=1200"},
        {"prop=65500", "prop=2147483647"},
        {"pos=1;", "pos=99999;"},
        {"dir=2;layer=1;row=0;pos=1", "dir=6;layer=1;row=0;pos=1"},
        {"state=768", "state=-1"},
        {"prop=8000", "prop=8000x"},
        {"prop=8000", "prop="},
        {"prop=8000", "prop=99999999999999999999"},
        {"prop=8000", "prop"},
        {"prop=8000", "size=8000"},
    };
    for (const auto &d : damages) {
        std::string layout = saved;
        const std::size_t at = layout.find(d.from);
        ASSERT_NE(at, std::string::npos) << d.from;
        layout.replace(at, std::string(d.from).size(), d.to);
        EXPECT_FALSE(VerifyPaneLayout(layout, names, screen)) << d.to;
    }
    // The same layout on a smaller screen no longer fits.
    EXPECT_FALSE(VerifyPaneLayout(saved, names, PaneLayoutLimits{1024, 600}));
}

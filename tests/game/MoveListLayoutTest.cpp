// The move list's layout, measured with a fake font: every character 6 pixels wide.
#include "game/MoveListLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Width(const std::string &text) {
    return 6 * static_cast<int>(text.size());
}

MoveListInput Input(std::vector<std::string> texts, int style, int width = 300, int height = 160) {
    MoveListInput input;
    input.texts = std::move(texts);
    input.clientWidth = width;
    input.clientHeight = height;
    input.lineHeight = 16;
    input.style = style;
    return input;
}

const std::vector<std::string> FIVE = {"C2.5", "h8+7", "H2+3", "r9.8", "R1.2"};

} // namespace

TEST(MoveListLayout, ItemTextsAndRowCounts) {
    EXPECT_EQ(FlowItemText(0, "C2.5 "), " 1.C2.5 ");
    EXPECT_EQ(FlowItemText(1, "h8+7 "), " h8+7 ");
    EXPECT_EQ(FlowItemText(4, "1-0 (Red wins) "), " 1-0 (Red wins) ");
    EXPECT_TRUE(StartsWithLetter("N/A"));
    EXPECT_FALSE(StartsWithLetter("0-1 (Blue wins)"));
    EXPECT_TRUE(StartsWithLetter("\xE8\xBB\x8A"
                                 "2.5"));
    EXPECT_FALSE(StartsWithLetter(""));
    const int autoCount = 6;
    const int expected[] = {autoCount, autoCount, 1, 2, 4, 6, 8, autoCount};
    for (int style = 0; style < 8; ++style)
        EXPECT_EQ(PliesPerRow(style, autoCount), expected[style]) << style;
    EXPECT_EQ(PliesPerRow(1, 0), 1);
}

TEST(MoveListLayout, EmptyGame) {
    for (int style = 0; style <= 6; ++style) {
        const MoveListLayout layout = LayoutMoveList(Input({}, style), Width);
        EXPECT_TRUE(layout.rects.empty());
        EXPECT_EQ(layout.metrics.scrollRange, 0);
        EXPECT_EQ(layout.LastPosition(), 0);
        EXPECT_EQ(layout.HitTest(5, 5), -1);
    }
}

TEST(MoveListLayout, ColumnMetrics) {
    MoveListInput input = Input(FIVE, 3);
    MoveListLayout layout = LayoutMoveList(input, Width);
    const MoveListMetrics &m = layout.metrics;
    EXPECT_EQ(m.blankWidth, 6);
    EXPECT_EQ(m.numberWidth, 24);
    EXPECT_EQ(m.moveColumnWidth, 30); // "C2.5 "
    EXPECT_EQ(m.numberMoveWidth, 54);
    EXPECT_EQ(m.pairWidth, 30 + 12 + 54);
    EXPECT_EQ(m.autoPerRow, 300 / 96 * 2);
    EXPECT_EQ(m.visibleRows, 10);
    EXPECT_EQ(m.scrollRange, 5 / 2);
    // "RUse" 2 widens every column by 16.
    input.use = 2;
    EXPECT_EQ(LayoutMoveList(input, Width).metrics.moveColumnWidth, 46);
    // A narrow list holds one ply a row in the automatic mode; a short text still gets 10 pixels.
    EXPECT_EQ(LayoutMoveList(Input({"A"}, 1, 50), Width).metrics.autoPerRow, 1);
    EXPECT_EQ(LayoutMoveList(Input({"A"}, 1, 50), Width).metrics.moveColumnWidth, 12);
    EXPECT_EQ(LayoutMoveList(Input({""}, 1, 50), Width).metrics.moveColumnWidth, 10);
}

// "RSty" 3 with five plies: rows 0-2, red's moves in the first column, black's in the second.
TEST(MoveListLayout, TwoPliesARow) {
    const MoveListLayout layout = LayoutMoveList(Input(FIVE, 3), Width);
    ASSERT_EQ(layout.rects.size(), 5u);
    EXPECT_EQ(layout.totalRows, 3);
    const struct { int left, top; } expected[] = {{24, 0}, {54, 0}, {24, 16}, {54, 16}, {24, 32}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.rects[i].left, expected[i].left) << i;
        EXPECT_EQ(layout.rects[i].top, expected[i].top) << i;
        EXPECT_EQ(layout.rects[i].right - layout.rects[i].left, 30) << i;
        EXPECT_EQ(layout.rects[i].bottom - layout.rects[i].top, 16) << i;
    }
    EXPECT_EQ(layout.HitTest(60, 20), 3);
    EXPECT_EQ(layout.HitTest(10, 20), -1); // the number column
    EXPECT_EQ(layout.LastPosition(), 2);
}

TEST(MoveListLayout, FixedColumnCountsAndResultRows) {
    std::vector<std::string> texts = {"C2.5", "h8+7", "H2+3", "1-0 (Red wins)"};
    // A result after a red ply's partner starts its own row at the left; it is as wide as its text and two
    // blanks.
    for (int style = 2; style <= 6; ++style) {
        const MoveListLayout layout = LayoutMoveList(Input(texts, style, 2000), Width);
        const int k = PliesPerRow(style, 0);
        const ListRect &result = layout.rects[3];
        EXPECT_EQ(result.left, 0) << style;
        EXPECT_EQ(result.right, Width("1-0 (Red wins)  ")) << style;
        const int row = 3 / k + (3 % k != 0 ? 1 : 0);
        EXPECT_EQ(result.top, row * 16) << style;
        EXPECT_EQ(layout.totalRows, row + 1) << style;
    }
    // A result in the first column stays in its row.
    texts = {"C2.5", "1-0 (Red wins)"};
    const MoveListLayout one = LayoutMoveList(Input(texts, 2), Width);
    EXPECT_EQ(one.rects[1].top, 16);
    EXPECT_EQ(one.totalRows, 2);
}

TEST(MoveListLayout, FlowingTextWrapsAndPutsTheResultOnANewRow) {
    // Items: " 1.C2.5 " 8 chars = 48 px, " h8+7 " 6 = 36 px, " 2.H2+3 " 48, " r9.8 " 36.
    MoveListInput input = Input(FIVE, 0, 100);
    MoveListLayout layout = LayoutMoveList(input, Width);
    ASSERT_EQ(layout.rects.size(), 5u);
    EXPECT_EQ(layout.rects[0], (ListRect{0, 0, 48, 16}));
    EXPECT_EQ(layout.rects[1], (ListRect{48, 0, 84, 16}));
    EXPECT_EQ(layout.rects[2], (ListRect{0, 16, 48, 32}));
    EXPECT_EQ(layout.rects[3], (ListRect{48, 16, 84, 32}));
    EXPECT_EQ(layout.rects[4], (ListRect{0, 32, 48, 48}));
    EXPECT_EQ(layout.totalRows, 3);
    EXPECT_EQ(layout.HitTest(60, 20), 3);
    // A wide list holds everything in one row, but a result still starts a new one.
    input = Input({"C2.5", "h8+7", "0-1 (Blue wins)"}, 0, 1000);
    layout = LayoutMoveList(input, Width);
    EXPECT_EQ(layout.rects[1].top, 0);
    EXPECT_EQ(layout.rects[2].left, 0);
    EXPECT_EQ(layout.rects[2].top, 16);
    // A list narrower than one item makes no empty rows.
    layout = LayoutMoveList(Input({"C2.5", "h8+7"}, 0, 20), Width);
    EXPECT_EQ(layout.rects[0].top, 0);
    EXPECT_EQ(layout.rects[1].top, 16);
}

TEST(MoveListLayout, ScrollPositions) {
    const int last = 12;
    const int page = 5;
    const struct {
        int code, position, thumb, expected;
    } cases[] = {
        {LIST_LINE_UP, 0, 0, 0}, {LIST_LINE_UP, 4, 0, 3}, {LIST_LINE_DOWN, 4, 0, 5},  {LIST_LINE_DOWN, 12, 0, 12},
        {LIST_PAGE_UP, 3, 0, 0}, {LIST_PAGE_UP, 9, 0, 4}, {LIST_PAGE_DOWN, 9, 0, 12}, {LIST_PAGE_DOWN, 2, 0, 7},
        {LIST_THUMB, 2, 8, 8},   {LIST_THUMB, 2, 40, 12}, {LIST_TOP, 9, 0, 0},        {LIST_BOTTOM, 0, 0, 12},
        {99, 6, 0, 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScrollListPosition(c.code, c.position, page, last, c.thumb), c.expected)
            << c.code << " " << c.position;
    EXPECT_EQ(ScrollListPosition(LIST_BOTTOM, 3, page, 0), 0);
}

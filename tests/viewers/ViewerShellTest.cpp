// The viewers' window logic without a window: the position box, the navigation buttons, the copied move list,
// the database browser's default path and caption.
#include "viewers/ViewerShell.h"

#include <gtest/gtest.h>

#include <optional>

// The text is a 1-based position number, clamped to the last index: "7" gives 6 and "11" gives 9.
// Text that reads as no number gives 0, "3x7" uses only its leading 3, a minus sign before a
// nonzero number gives the last index, and a count of 0 gives no index.
TEST(ViewerShell, PositionBoxTable) {
    struct Case {
        const char *text;
        int count;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"0", 10, 0},          {"1", 10, 0},         {"7", 10, 6},      {" +5", 10, 4},
        {"-3", 10, 9},         {"abc", 10, 0},       {"", 10, 0},       {"11", 10, 9},
        {"10", 10, 9},         {"3x7", 10, 2},       {"99999999999999999999", 10, 9},
        {"-0", 10, 0},         {"1", 0, std::nullopt}, {"5", 0, std::nullopt}, {"1", 1, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ParsePositionBox(c.text, c.count), c.index) << '"' << c.text << '"';
}

// Previous at 0 and Next at the last position give no index. With a count of 0, First gives 0 and
// Last gives count - 1, which is -1.
TEST(ViewerShell, ButtonBounds) {
    struct Case {
        PositionButton button;
        int current;
        int count;
        std::optional<int> next;
    };
    const Case cases[] = {
        {PositionButton::Previous, 0, 5, std::nullopt}, {PositionButton::Previous, 3, 5, 2},
        {PositionButton::Next, 4, 5, std::nullopt},     {PositionButton::Next, 3, 5, 4},
        {PositionButton::First, 3, 5, 0},               {PositionButton::Last, 0, 5, 4},
        {PositionButton::Next, 0, 0, std::nullopt},     {PositionButton::Previous, 0, 0, std::nullopt},
        {PositionButton::First, 0, 0, 0},               {PositionButton::Last, 0, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextPosition(c.button, c.current, c.count), c.next)
            << static_cast<int>(c.button) << " at " << c.current << " of " << c.count;
}

// The plies are paired into numbered moves, with two spaces between red's note and black's. The
// RTF form escapes braces and backslashes with a backslash.
TEST(ViewerShell, CopiedMoveListOfThreePlies) {
    const std::vector<std::string> notes = {"R5=4", "K4-5", "R4+2"};
    EXPECT_EQ(MoveListRtf(notes), "{\\rtf1 1. R5=4  K4-5 2. R4+2 }");
    EXPECT_EQ(MoveListText(notes), "1. R5=4  K4-5 2. R4+2");
    EXPECT_EQ(MoveListRtf({}), "{\\rtf1 }");
    EXPECT_EQ(MoveListRtf({"a{b}\\"}), "{\\rtf1 1. a\\{b\\}\\\\ }");
}

// An empty folder gives the bare file name. A trailing separator is not doubled, and non-ASCII
// bytes pass through unchanged.
TEST(ViewerShell, LumoDefaultPathTable) {
    struct Case {
        const char *documents;
        const char *path;
    };
    // A user's folder with a Chinese name (UTF-8) keeps it.
    const Case cases[] = {
        {"", "MasterGames.gdb"},
#ifdef _WIN32
        {"C:\\Users\\u\\Documents", "C:\\Users\\u\\Documents\\VuverizUV\\MasterGames.gdb"},
        {"C:\\Users\\u\\Documents\\", "C:\\Users\\u\\Documents\\VuverizUV\\MasterGames.gdb"},
        {"C:\\Users\\\xe7\x8e\x8b\\Documents", "C:\\Users\\\xe7\x8e\x8b\\Documents\\VuverizUV\\MasterGames.gdb"},
#else
        {"/home/u/Documents", "/home/u/Documents/VuverizUV/MasterGames.gdb"},
        {"/home/u/Documents/", "/home/u/Documents/VuverizUV/MasterGames.gdb"},
        {"/home/\xe7\x8e\x8b/Documents", "/home/\xe7\x8e\x8b/Documents/VuverizUV/MasterGames.gdb"},
#endif
    };
    for (const Case &c : cases) EXPECT_EQ(LumoDefaultDatabasePath(c.documents), c.path) << c.documents;
}

TEST(ViewerShell, CaptionPerResult) {
    const char *expected[] = {"NA", "Drew", "Drew", "Won", "Won", "Lost", "Lost"};
    for (int result = 0; result < 7; ++result)
        EXPECT_EQ(LumoCaption("Ann", result, "Bo"), std::string("Ann (") + expected[result] + ") Bo") << result;
    EXPECT_EQ(LumoCaption("Ann", 9, "Bo"), "Ann (NA) Bo");
    EXPECT_EQ(LumoCaption("Ann", -1, "Bo"), "Ann (NA) Bo");
}

/*
 * Pins the exact text of the search report's formatters: scores, half-second search times, the
 * thinking pane's lines, the coach's mate count, and the log lines. Each case gives its inputs and
 * the string expected, so these tests also fix the rules the formatters keep, as traced below.
 */
#include "engine/SearchReport.h"

#include <gtest/gtest.h>

// Below 8000 in size, a score is shown as score/10 with two decimals, so 150 gives +15.00 and -1
// gives -0.10. From 8000 on, for either sign, the whole number is shown. Zero takes a plus sign.
TEST(FormatScore, TenthsBelowTheMateBandAndWholeNumbersInItForBothSigns) {
    const struct {
        int32_t score;
        const char *text;
    } cases[] = {
        {150, "+15.00"},   {-2345, "-234.50"}, {0, "+0.00"},     {1, "+0.10"},      {-1, "-0.10"},
        {7999, "+799.90"}, {-7999, "-799.90"}, {8000, "+8000"},  {-8000, "-8000"},  {9000, "+9000"},
        {-9000, "-9000"},  {9997, "+9997"},    {-9996, "-9996"}, {10000, "+10000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatScore(c.score), c.text) << c.score;
}

// Each tick is half a second: 3 ticks give 00:01.5, and 7200 ticks (an hour) add the hours field.
// The last case, 61 hours, is expected as 01 hours.
TEST(FormatSearchTime, HalfSecondTicksWithHoursFromOneHourOn) {
    const struct {
        uint32_t ticks;
        const char *text;
    } cases[] = {
        {0, "00:00.0"},    {1, "00:00.5"},       {3, "00:01.5"},       {119, "00:59.5"},          {120, "01:00.0"},
        {7199, "59:59.5"}, {7200, "01:00:00.0"}, {7201, "01:00:00.5"}, {7200 * 61, "01:00:00.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatSearchTime(c.ticks), c.text) << c.ticks;
}

// Up to 100000000 nodes the count is in thousands, cut down, so 999 gives 0k; above that it is in
// millions. The speed divides by whole seconds, at least one: 20 ticks is 10 s, giving 10000knps,
// and 0 or 1 tick counts as 1 s.
TEST(SearchReport, NodesLineSwitchesToMillionsAbove100000000) {
    EXPECT_EQ(NodesLineText(100000000, 20), "Nodes: 100000k / 10000knps");
    EXPECT_EQ(NodesLineText(100000001, 20), "Nodes: 100m / 10000knps");
    EXPECT_EQ(NodesLineText(5'000'000'000ull, 0), "Nodes: 5000m / 5000000knps");
    EXPECT_EQ(NodesLineText(999, 1), "Nodes: 0k / 0knps");
}

// A limit of 8 adds "of 8"; 100 adds none. With no limit and the last argument true, the line
// shows the finished depth 3 leading to 4. With it false, only the depth is left.
TEST(SearchReport, DepthLineFormsByLimitAndDeepestPly) {
    EXPECT_EQ(DepthLineText(4, 11, 8, true), "Depth: 4/11 of 8");
    EXPECT_EQ(DepthLineText(4, 11, 8, false), "Depth: 4/11");
    EXPECT_EQ(DepthLineText(4, 11, 100, true), "Depth: 3/11-->4");
    EXPECT_EQ(DepthLineText(4, 11, 100, false), "Depth: 4");
}

TEST(SearchReport, PaneLines) {
    EXPECT_EQ(CurrentMoveLineText(3, 44, "C2.5"), "Move 3 of 44: C2.5");
    EXPECT_EQ(ScoreLineText(150, -9000), "Score: +15.00 (-9000)");
    // The move number is ply/2 + 1, followed by one dot for an even ply and three for an odd one:
    // 7 gives 4..., and 20 gives 11.
    EXPECT_EQ(MoveNumberText(0), "1.");
    EXPECT_EQ(MoveNumberText(1), "1...") << "three dots for black, not four";
    EXPECT_EQ(MoveNumberText(7), "4...");
    EXPECT_EQ(MoveNumberText(20), "11.");
}

TEST(SearchReport, CoachCountsMovesToMateForBothSigns) {
    // Scores outside the mate band name the game phase from the first argument. A winning mate at
    // 10001 - 2 × moves counts its moves: 9995 gives 3.
    EXPECT_EQ(CoachHintText(true, 30), "Opening Period");
    EXPECT_EQ(CoachHintText(false, -8000), "Middle Game");
    EXPECT_EQ(CoachHintText(false, 9999), "Mate in 1 move");
    EXPECT_EQ(CoachHintText(false, 9997), "Mate in 2 moves");
    EXPECT_EQ(CoachHintText(true, 9995), "Mate in 3 moves");
    // Mated by the opponent's second move: scored at ply 5 from a root at ply 1.
    EXPECT_EQ(CoachHintText(false, 5 - 10001), "Mate in 2 moves");
    EXPECT_EQ(CoachHintText(false, 3 - 10001), "Mate in 1 move");
}

TEST(SearchReport, LogLines) {
    EXPECT_EQ(SearchStartLineText(0, true, false), "Search for move 1 of White side");
    EXPECT_EQ(SearchStartLineText(3, false, true), "Search for move 2 of Black side (Thinking in Human time)");
    // The second form marks its line with a star. 7 ticks show as 00:03.5, and 7201 ticks show the
    // hours field.
    EXPECT_EQ(PvLogLineText(true, 5, 123456, 7, 150, "C2.5 H8+7 "), "     5    123456 00:03.5  +15.00  C2.5 H8+7 ");
    EXPECT_EQ(PvLogLineText(false, 12, 1234567890123ull, 7201, -9996, "R1+1 "),
              " *  12 1234567890123 01:00:00.5   -9996  R1+1 ");
    // 10 ticks is 5 s, and 2500000 nodes give 2500kN at 2500 / 5 = 500 kNps. A score in the mate
    // band is shown whole.
    EXPECT_EQ(SummaryLineText(7, 10, "C2.5", 9997, 2'500'000),
              "     SUMMARY: Depth: 7  Time: 00:05.0 Best move: C2.5  Score: +9997  Nodes: 2500kN Speed: 500 kNps\n\n");
    // The summary shows a speed of at least 1.
    EXPECT_EQ(SummaryLineText(1, 0, "C2.5", 0, 10),
              "     SUMMARY: Depth: 1  Time: 00:00.0 Best move: C2.5  Score: +0.00  Nodes: 0kN Speed: 1 kNps\n\n");
    EXPECT_EQ(BookMoveLineText("C2.5"), "     C2.5 (Opening book)\n");
    EXPECT_EQ(ForcedMoveLineText("K5+1"), "     K5+1");
}

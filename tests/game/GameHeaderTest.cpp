/*
 * Tests the game header's reset calls, side swap, and title, result, date and time-limit
 * conversions. Most tests then pair the writer with the reader: GetText produces the
 * keyword-per-line text and ParseText reads it into a fresh header, with no fields left out along
 * the way. Cases come from fixed tables, FullHeader and, in one test, the support file's seeded
 * RandomHeader. Because a default header's date differs from zero, tests that compare whole texts
 * set date to 0 first; a zero date writes no DATE line. Escaping tests check that awkward bytes
 * survive the round trip without moving into another field.
 */
#include "game/GameHeader.h"

#include "GameFileSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Indices of the header's two-element player arrays: RED's values appear on the RED line of
// TextOfAFullHeader, so index 1 is Red and index 0 is Black.
constexpr int BLACK = 0;
constexpr int RED = 1;

// A header with every field set, so a test sees which fields a change disturbs.
CGameHeader FullHeader() {
    CGameHeader h;
    // Black's code 3 is written as DR and Red's code 6 as GM in TextOfAFullHeader's expected text.
    h.title = {3, 6};
    h.name = {"Wang Tian", "Li Wei"};
    h.rating = {2400, 2550};
    h.club = {"Shanghai", "Beijing"};
    h.date = PackDate(1999, 12, 25);
    // The second date has no line in the text, so the read-back tests leave it out of their
    // checks.
    h.secondDate = PackDate(2000, 1, 2);
    h.sponsor = "Tea House";
    h.event = "National Final";
    h.eventNumber = 1999;
    h.place = "Hangzhou";
    h.section = 2;
    h.stage = 3;
    h.board = 4;
    // Result 4 is the resigned win "1-0 (Resign)", whose mark (W) the GAME line carries.
    h.result = 4;
    h.round = "7";
    h.comment = "A sharp game.";
    // An empty title makes GetText build the GAME line from Red's name, the result mark and
    // Black's name.
    h.gameTitle = "";
    h.author = "Zhou";
    // Clock times are in seconds: Black's 2400 is written "40" and Red's 7260 "2:01", Red first on
    // the TIME line.
    h.clockTime = {2400, 7260};
    return h;
}

// Fields the text leaves out keep a default header's values, the nonzero date included.
CGameHeader ReadBack(const std::string &text) {
    CGameHeader h;
    h.ParseText(text);
    return h;
}

} // namespace

// Reset clears every field back to empty, zero, human or -1, but it sets the date to today; the
// check accepts a date one day behind, which covers a run that crosses midnight between Reset and
// TodayDate.
TEST(GameHeader, ResetGivesTheResetValues) {
    CGameHeader h = FullHeader();
    // Non-default kinds on both sides, so the test shows Reset putting them back to PLAYER_HUMAN.
    h.kind = {2, 2};
    h.Reset();
    for (int side : {BLACK, RED}) {
        EXPECT_EQ(h.title[side], 0);
        EXPECT_EQ(h.name[side], "");
        EXPECT_EQ(h.kind[side], PLAYER_HUMAN);
        EXPECT_EQ(h.rating[side], 0);
        EXPECT_EQ(h.club[side], "");
        EXPECT_EQ(h.clockTime[side], -1);
    }
    EXPECT_EQ(h.secondDate, 0u);
    EXPECT_TRUE(h.sponsor.empty() && h.event.empty() && h.place.empty() && h.round.empty() && h.comment.empty() &&
                h.gameTitle.empty() && h.author.empty());
    EXPECT_EQ(h.section + h.stage + h.board + h.eventNumber + h.result, 0);
    int year = 0, month = 0, day = 0;
    // A successful unpack shows Reset stored a real date rather than 0.
    EXPECT_TRUE(UnpackDate(h.date, year, month, day));
    const PackedDate today = TodayDate();
    EXPECT_TRUE(h.date == today || h.date + 1 == today || h.date > today) << "date must be today";
}

// ResetGame keeps every player field and the author, but clears the event, result and comment and
// sets the clock times back to -1.
TEST(GameHeader, ResetGameKeepsPlayersAndAuthor) {
    CGameHeader h = FullHeader();
    h.ResetGame();
    EXPECT_EQ(h.name[RED], "Li Wei");
    EXPECT_EQ(h.club[BLACK], "Shanghai");
    EXPECT_EQ(h.rating[RED], 2550);
    EXPECT_EQ(h.title[BLACK], 3);
    EXPECT_EQ(h.author, "Zhou");
    EXPECT_EQ(h.event, "");
    EXPECT_EQ(h.result, 0);
    EXPECT_EQ(h.comment, "");
    EXPECT_EQ(h.clockTime[RED], -1);
}

// Name, title, kind, rating and club trade indices; clockTime does not, so Red's 7260 from
// FullHeader stays on Red.
TEST(GameHeader, SwapSidesExchangesEveryPlayerField) {
    CGameHeader h = FullHeader();
    h.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    h.SwapSides();
    EXPECT_EQ(h.name[RED], "Wang Tian");
    EXPECT_EQ(h.title[RED], 3);
    EXPECT_EQ(h.kind[RED], PLAYER_ENGINE);
    EXPECT_EQ(h.rating[RED], 2400);
    EXPECT_EQ(h.club[RED], "Shanghai");
    EXPECT_EQ(h.name[BLACK], "Li Wei");
    EXPECT_EQ(h.clockTime[RED], 7260) << "clock times are not per-player fields";
}

// Codes 1 to 7 have texts; 0, 8 and negative codes give empty text. Parsing trims blanks and
// ignores case, and it gives 0 for unknown words, empty text and a title split by a space.
TEST(GameHeader, TitleTexts) {
    EXPECT_EQ(PlayerTitleText(1), "MR");
    EXPECT_EQ(PlayerTitleText(7), "IGM");
    EXPECT_EQ(PlayerTitleText(0), "");
    EXPECT_EQ(PlayerTitleText(8), "");
    EXPECT_EQ(PlayerTitleText(-1), "");
    EXPECT_EQ(ParsePlayerTitle("  Gm \t"), 6);
    EXPECT_EQ(ParsePlayerTitle("icm"), 5);
    EXPECT_EQ(ParsePlayerTitle("grandmaster"), 0);
    EXPECT_EQ(ParsePlayerTitle(""), 0);
    EXPECT_EQ(ParsePlayerTitle("G M"), 0);
}

// A resignation is a win as any other: its letter and its caption mark are the win's.
TEST(GameHeader, ResultTextsLettersAndMarks) {
    // Code 1 ("0-0") has neither letter nor mark, like no result; the out-of-range codes 7 and -3
    // give empty text and a blank letter.
    const struct {
        GameResult result;
        const char *text;
        char letter;
        const char *mark;
    } cases[] = {{0, "", ' ', ""},
                 {1, "0-0", ' ', ""},
                 {2, "0.5-0.5", 'D', "(D)"},
                 {3, "1-0", 'W', "(W)"},
                 {4, "1-0 (Resign)", 'W', "(W)"},
                 {5, "0-1", 'L', "(L)"},
                 {6, "0-1 (Resign)", 'L', "(L)"},
                 {7, "", ' ', ""},
                 {-3, "", ' ', ""}};
    for (const auto &c : cases) {
        CGameHeader h;
        h.result = c.result;
        EXPECT_EQ(h.GetResultText(), c.text) << c.result;
        EXPECT_EQ(h.GetResultLetter(), c.letter) << c.result;
        EXPECT_EQ(h.GetResultMark(), c.mark) << c.result;
    }
}

// The separator can be '-', '/' or '.', with blanks around parts. With '/' the month comes first
// ("12/25/1999"), and a part above 31 is the year ("25-12-99" gives 1999). Overflowing numbers,
// years past 9999, zero parts and missing parts all give 0.
TEST(GameHeader, ParseDateTable) {
    const struct {
        const char *text;
        int year, month, day; // 0 for no date
    } cases[] = {
        {"25-12-1999", 1999, 12, 25},
        {"12/25/1999", 1999, 12, 25},
        {"1999.12.25", 1999, 12, 25},
        {"25-12-99", 1999, 12, 25},
        {"31-12-1999", 1999, 12, 31},
        {" 25 / 12 / 1999 ", 1999, 12, 25},
        {"2/30/1999", 1999, 2, 30}, // no calendar check
        {"31-1-5", 1931, 1, 5},     // no part above 31: the first stays the year
        {"1-2-3", 2001, 2, 3},
        {"5-6-2024", 2024, 6, 5},
        {"01-01-100", 100, 1, 1},
        {"01-01-9999", 9999, 1, 1},
        {"13/13/2000", 0, 0, 0},
        {"7-8", 0, 0, 0},
        {"7--8", 0, 0, 0},
        {"", 0, 0, 0},
        {"a/b/c", 0, 0, 0},
        {"0-0-0", 0, 0, 0},
        {"40-40-1999", 0, 0, 0},
        // Years outside 1-9999 and numbers past any integer are no date.
        {"01-01-10000", 0, 0, 0},
        {"1-1-99999999999999999999", 0, 0, 0},
        {"99999999999999999999-1-1", 0, 0, 0},
        {"1-99999999999999999999-1", 0, 0, 0},
        {"1-1-4294967295", 0, 0, 0},
    };
    for (const auto &c : cases) {
        // 0 stands for "no date", the value ParseDate returns when a text fails.
        const PackedDate expected = c.year == 0 ? 0 : PackDate(c.year, c.month, c.day);
        EXPECT_EQ(ParseDate(c.text), expected) << c.text;
    }
}

// FormatDate writes dd-mm-yyyy with two-digit day and month, and empty text for 0 or a bad month
// or day. The loop covers three-digit years and days 12 and 13, so a day/month mix-up would show
// in the read-back.
TEST(GameHeader, FormatDateReadsBack) {
    EXPECT_EQ(FormatDate(PackDate(1999, 12, 5)), "05-12-1999");
    EXPECT_EQ(FormatDate(0), "");
    EXPECT_EQ(FormatDate(PackDate(2000, 13, 1)), "");
    EXPECT_EQ(FormatDate(PackDate(2000, 1, 0)), "");
    for (int year : {100, 999, 1931, 1999, 2024, 9999}) {
        for (int month : {1, 7, 12}) {
            for (int day : {1, 12, 13, 31}) {
                const PackedDate d = PackDate(year, month, day);
                EXPECT_EQ(ParseDate(FormatDate(d)), d) << FormatDate(d);
            }
        }
    }
}

// A whole hour or less is written in minutes (3600 gives "60"), longer times as hours:minutes, and
// spare seconds are dropped (59 gives "0"). INT_MAX is 2147483647 s: 596523 hours leave 847 s, so
// "596523:14".
TEST(GameHeader, TimeLimitTexts) {
    const struct {
        int seconds;
        const char *text;
    } written[] = {{2400, "40"}, {7260, "2:01"}, {3600, "60"},          {3660, "1:01"},
                   {59, "0"},    {0, "0"},       {INT_MAX, "596523:14"}};
    for (const auto &c : written) {
        CGameHeader h;
        h.clockTime[RED] = c.seconds;
        EXPECT_EQ(h.GetTimeLimitText(RED), c.text) << c.seconds;
    }
    // A bare number or a trailing '"' means minutes; a trailing '\'' makes the last part seconds
    // ("1:30'" is 90). Empty, non-numeric or colon-first text gives -1. Overflow clamps: 35791394
    // minutes are 2147483640 s, but 35791395 would exceed INT_MAX.
    const struct {
        const char *text;
        int seconds;
    } read[] = {
        {"40", 2400},
        {"2:01", 7260},
        {"90'", 90},
        {"1:30'", 90},
        {"1:0:30", 3630},
        {"40\"", 2400},
        {"", -1},
        {"abc", -1},
        {":30", -1},
        {" 5", 300},
        {"99999999999", INT_MAX},
        {"99999999999:99999999999:99999999999", INT_MAX},
        {"35791394", 2147483640},
        {"35791395", INT_MAX},
    };
    for (const auto &c : read) {
        CGameHeader h;
        h.ParseTimeLimit(BLACK, c.text);
        EXPECT_EQ(h.clockTime[BLACK], c.seconds) << c.text;
    }
    // The first part goes to Red and the second to Black, the order the TIME line is written in;
    // blanks around the parts are skipped.
    CGameHeader h;
    h.ParseTimeLimits(" 40\"; 2:01\" ");
    EXPECT_EQ(h.clockTime[RED], 2400);
    EXPECT_EQ(h.clockTime[BLACK], 7260);
}

TEST(GameHeader, TextOfAFullHeader) {
    const CGameHeader h = FullHeader();
    EXPECT_EQ(h.GetText(), "GAME    \tLi Wei(W)Wang Tian\n"
                           "TIME    \t2:01\"; 40\"\n"
                           "RED     \tLi Wei;2550;GM;Beijing\n"
                           "BLACK   \tWang Tian;2400;DR;Shanghai\n"
                           "DATE    \t25-12-1999\n"
                           "RESULT \t1-0 (Resign)\n"
                           "PLACE  \tHangzhou\n"
                           "EVENT  \tNational Final; 1999\n"
                           "SPONSOR \tTea House\n"
                           "SECTION \t2\n"
                           "STAGE   \t3\n"
                           "BOARD   \t4\n"
                           "ROUND   \t7\n"
                           "AUTHOR  \tZhou\n"
                           "/* A sharp game. */");
}

// An empty header still writes GAME, RED and BLACK lines with empty parts. An event with number 0
// writes "; " followed by nothing.
TEST(GameHeader, TextOfAnEmptyHeader) {
    CGameHeader h;
    h.date = 0;
    EXPECT_EQ(h.GetText(), "GAME    \t\nRED     \t;;;\nBLACK   \t;;;\n");
    h.gameTitle = "Final";
    h.clockTime[RED] = 600;
    EXPECT_EQ(h.GetText(), "GAME    \tFinal\nRED     \t;;;\nBLACK   \t;;;\n") << "TIME needs both clock times";
    h.event = "Cup";
    EXPECT_EQ(h.GetText(), "GAME    \tFinal\nRED     \t;;;\nBLACK   \t;;;\nEVENT  \tCup; \n");
}

// FillHumanNames puts the user on the empty human side, reading the title text " gm " as 6.
// Black's empty engine name is written as the engine's name, result 1 writes "(vs)" just as no
// result does, and result 6 writes "(L)".
TEST(GameHeader, HumanAgainstEngineWithEmptyNames) {
    CGameHeader h;
    h.date = 0;
    h.kind[BLACK] = PLAYER_ENGINE;
    h.FillHumanNames({"Li Wei", " gm ", 2450});
    EXPECT_EQ(h.name[RED], "Li Wei");
    EXPECT_EQ(h.title[RED], 6);
    EXPECT_EQ(h.rating[RED], 2450);
    EXPECT_EQ(h.GetText(), "GAME    \tLi Wei(vs)Kesto\nRED     \tLi Wei;2450;GM;\nBLACK   \tKesto;;;\n");
    h.result = 1;
    EXPECT_TRUE(h.GetText().starts_with("GAME    \tLi Wei(vs)Kesto\n"));
    h.result = 6;
    EXPECT_TRUE(h.GetText().starts_with("GAME    \tLi Wei(L)Kesto\n"));
}

// Arrays are black then red. Red is filled first; Black only when Red is named or is the engine. A
// side already holding the user's exact name stops the fill, the comparison is case-sensitive, and
// engine sides and named players are never changed.
TEST(GameHeader, FillHumanNames) {
    const CurrentUser user{"Li Wei", "IM", 2300};
    const struct {
        const char *what;
        std::array<std::string, 2> names; // black, red
        std::array<PlayerKind, 2> kinds;
        std::array<std::string, 2> expected;
    } cases[] = {
        {"red first", {"", ""}, {1, 1}, {"", "Li Wei"}},
        {"black when red is named", {"", "Zhou"}, {1, 1}, {"Li Wei", "Zhou"}},
        {"black when red is the engine", {"", ""}, {1, 2}, {"Li Wei", ""}},
        {"not the user twice", {"Li Wei", ""}, {1, 1}, {"Li Wei", ""}},
        {"red's clash stops the fill", {"Li Wei", ""}, {1, 1}, {"Li Wei", ""}},
        {"case counts", {"li wei", ""}, {1, 1}, {"li wei", "Li Wei"}},
        {"engines are left alone", {"", ""}, {2, 2}, {"", ""}},
        {"named players stay", {"A", "B"}, {1, 1}, {"A", "B"}},
    };
    for (const auto &c : cases) {
        CGameHeader h;
        h.name = c.names;
        h.kind = c.kinds;
        h.FillHumanNames(user);
        EXPECT_EQ(h.name, c.expected) << c.what;
    }
}

// Every field the text keeps must read back; the second date is left out because it has no line.
TEST(GameHeader, FullHeaderReadsBack) {
    const CGameHeader h = FullHeader();
    const CGameHeader r = ReadBack(h.GetText());
    EXPECT_EQ(r.name, h.name);
    EXPECT_EQ(r.title, h.title);
    EXPECT_EQ(r.rating, h.rating);
    EXPECT_EQ(r.club, h.club);
    EXPECT_EQ(r.kind, h.kind);
    EXPECT_EQ(r.date, h.date);
    EXPECT_EQ(r.result, h.result);
    EXPECT_EQ(r.place, h.place);
    EXPECT_EQ(r.event, h.event);
    EXPECT_EQ(r.eventNumber, h.eventNumber);
    EXPECT_EQ(r.round, h.round);
    EXPECT_EQ(r.author, h.author);
    EXPECT_EQ(r.comment, h.comment);
    EXPECT_EQ(r.clockTime, h.clockTime);
    EXPECT_EQ(r.gameTitle, h.gameTitle);
    EXPECT_EQ(r.sponsor, h.sponsor);
    EXPECT_EQ(r.section, h.section);
    EXPECT_EQ(r.stage, h.stage);
    EXPECT_EQ(r.board, h.board);
}

// The GAME line reads back as the game title, unless it is the line made from the players and the result of
// a game without a title; the SPONSOR, SECTION, STAGE and BOARD lines read back (the second date has no line:
// only the database record keeps it).
TEST(GameHeader, TitleAndEventDetailsReadBack) {
    // The engine case writes the engine's name and (L) in the GAME line; a title shaped like a
    // names line must still read back as a title. stage -3 checks that negative numbers survive.
    const struct {
        const char *what;
        std::string title;
        int redKind;
        int result;
    } cases[] = {
        {"a title", "Final, game 2", PLAYER_HUMAN, 0},
        {"no title", "", PLAYER_HUMAN, 0},
        {"no title, a result", "", PLAYER_HUMAN, 4},
        {"no title, the engine", "", PLAYER_ENGINE, 5},
        {"a title that reads like the names", "Li(W)Wang", PLAYER_HUMAN, 0},
    };
    for (const auto &c : cases) {
        CGameHeader h;
        h.name = {"Wang", "Li"};
        h.kind[RED] = c.redKind;
        h.result = c.result;
        h.gameTitle = c.title;
        h.sponsor = "Tea House";
        h.section = 2;
        h.stage = -3;
        h.board = 12;
        const CGameHeader r = ReadBack(h.GetText());
        EXPECT_EQ(r.gameTitle, c.title) << c.what;
        // Writing what was read must give the same text, so the reader kept the GAME line's
        // meaning, not only the title field.
        EXPECT_EQ(r.GetText(), h.GetText()) << c.what;
        EXPECT_EQ(r.sponsor, "Tea House") << c.what;
        EXPECT_EQ(r.section, 2) << c.what;
        EXPECT_EQ(r.stage, -3) << c.what;
        EXPECT_EQ(r.board, 12) << c.what;
    }
}

// Every text field holds the same awkward value; after a write and a read every field holds it again, and no
// other field moves. Values without such bytes are written as they stand.
TEST(GameHeader, AwkwardFieldsReadBackInPlace) {
    // The values mix format keywords, comment marks, line ends, escape look-alikes, zero and
    // control bytes, edge blanks, and the no-value and engine-name spellings. Every text field
    // gets the same value, so text leaking into another field would show.
    const struct {
        const char *what;
        std::string value;
    } cases[] = {
        {"plain", "Li Wei"},
        {"semicolons", "a;b;;c"},
        {"line feed", "one\ntwo"},
        {"line ends", "one\r\nRESULT \t0-1\r\nDATE 1-1-2001"},
        {"comment closer", "x */ RED evil;1;;"},
        {"comment opener", "a /* b"},
        {"both", "/*x*/"},
        {"stars and slashes", "**//**"},
        {"ends in a star", "wow*"},
        {"ends in a slash", "a/"},
        {"keyword words", "red black time date"},
        {"keyword line in comment", "c\nDATE 01-01-2001\nEVENT E; 3"},
        {"tab inside", "a\tb"},
        {"8-bit bytes", "\xc0\xb2\xe9\xff"},
        {"control bytes", std::string("a\x01\x1f", 3) + std::string(1, '\0') + "b"},
        {"quotes", "\"q\" 'a'"},
        {"section words", "START{ SETUP{ }END"},
        {"section words in lower case", "x start{ setup{ ra9 } }end"},
        {"a new game", "\nFORMAT\tWXF\nSTART{\n C2.5 }END\n"},
        {"blanks at the ends", " \t both ends\t "},
        {"only blanks", "   "},
        {"no value", "NA"},
        {"no value with a slash", "N/A"},
        {"no value with a backslash", "N\\A"},
        {"the engine's name", "Kesto"},
        {"the engine's name and more", "kesto 2"},
        {"escape look-alike", "\\x41\\x"},
        {"backslashes", "\\\\ \\"},
        {"braces", "{a} }{ {{}}"},
    };
    for (const auto &c : cases) {
        CGameHeader h = FullHeader();
        for (int side : {BLACK, RED}) {
            h.name[side] = c.value;
            h.club[side] = c.value;
        }
        h.event = h.place = h.round = h.author = h.comment = h.gameTitle = h.sponsor = c.value;
        const CGameHeader r = ReadBack(h.GetText());
        // A second FullHeader supplies the values that the untouched numeric fields must keep.
        const CGameHeader fresh = FullHeader();
        for (int side : {BLACK, RED}) {
            EXPECT_EQ(r.name[side], c.value) << c.what;
            EXPECT_EQ(r.club[side], c.value) << c.what;
            EXPECT_EQ(r.rating[side], fresh.rating[side]) << c.what;
            EXPECT_EQ(r.title[side], fresh.title[side]) << c.what;
            // A human named like the engine must not read back as the engine.
            EXPECT_EQ(r.kind[side], PLAYER_HUMAN) << c.what;
            EXPECT_EQ(r.clockTime[side], fresh.clockTime[side]) << c.what;
        }
        EXPECT_EQ(r.event, c.value) << c.what;
        EXPECT_EQ(r.place, c.value) << c.what;
        EXPECT_EQ(r.round, c.value) << c.what;
        EXPECT_EQ(r.author, c.value) << c.what;
        EXPECT_EQ(r.gameTitle, c.value) << c.what;
        EXPECT_EQ(r.sponsor, c.value) << c.what;
        EXPECT_EQ(r.comment, c.value) << c.what;
        EXPECT_EQ(r.eventNumber, fresh.eventNumber) << c.what;
        EXPECT_EQ(r.date, fresh.date) << c.what;
        EXPECT_EQ(r.result, fresh.result) << c.what;
    }
}

// Any text a user can type, in every text field at once, reads back as it was; and what was read writes the
// same text again.
TEST(GameHeader, RandomFieldTextsReadBack) {
    // The fixed seed makes all 2000 rounds draw the same texts on every run.
    std::mt19937 random(2104);
    for (int round = 0; round < 2000; ++round) {
        CGameHeader h = gamefile_test::RandomHeader(random);
        // Every third round one side, chosen by the round's parity, is the engine. It gets the
        // engine's name because an engine side is written with that name whatever its field holds.
        h.kind[round % 2] = round % 3 == 0 ? PLAYER_ENGINE : PLAYER_HUMAN;
        if (h.kind[round % 2] == PLAYER_ENGINE) h.name[round % 2] = GetEngineName();
        CGameHeader r;
        // RandomHeader leaves the date 0 in about a quarter of rounds, which writes no DATE line;
        // r must then already hold 0 to match.
        r.date = 0;
        r.ParseText(h.GetText());
        gamefile_test::ExpectSameHeader(h, r, "round " + std::to_string(round) + "\n" + h.GetText());
        EXPECT_EQ(r.GetText(), h.GetText());
        // Stopping at the first failing round keeps the output to one case and its text.
        if (HasFailure()) return;
    }
}

// What the escapes look like, and that the text without such bytes is the one the format always had.
TEST(GameHeader, EscapedFieldTexts) {
    // Escapes are \x plus two upper-case hex digits, and which bytes need one depends on the use.
    // List escapes ';' ("a;b" gives a\x3Bb) but Line does not. Line escapes a brace after a
    // section word, a comment opener's '/' and every line break. Comment escapes a closer's '/',
    // edge blanks and only the last line feed. MoveComment keeps edge blanks but escapes a zero
    // byte. A backslash is escaped only before 'x', and escapeFirst escapes the first byte ("NA"
    // gives \x4EA).
    const struct {
        std::string value;
        FieldText use;
        bool escapeFirst;
        std::string written;
    } cases[] = {
        {"Li Wei, Beijing (1999)", FieldText::List, false, "Li Wei, Beijing (1999)"},
        {"N\\A {x} }END a*/b", FieldText::Line, false, "N\\A {x} }END a*/b"},
        {"a;b", FieldText::List, false, "a\\x3Bb"},
        {"a;b", FieldText::Line, false, "a;b"},
        {"Start{ setup{", FieldText::Line, false, "Start\\x7B setup\\x7B"},
        {"a/*b*/", FieldText::Line, false, "a\\x2F*b*/"},
        {"a/*b*/", FieldText::Comment, false, "a/*b*\\x2F"},
        {"one\ntwo\r\n", FieldText::Line, false, "one\\x0Atwo\\x0D\\x0A"},
        {"one\ntwo\r\n", FieldText::Comment, false, "one\ntwo\r\\x0A"},
        {" a b ", FieldText::Comment, false, "\\x20a b\\x20"},
        {" a b ", FieldText::MoveComment, false, " a b "},
        {std::string("a\0b", 3), FieldText::MoveComment, false, "a\\x00b"},
        {"\\x41 \\X \\", FieldText::Line, false, "\\x5Cx41 \\X \\"},
        {"NA", FieldText::List, true, "\\x4EA"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeFieldText(c.value, c.use, c.escapeFirst), c.written) << c.value;
        // Unescaping each written form must give back the exact value, so every escape can be
        // reversed.
        EXPECT_EQ(UnescapeFieldText(c.written), c.value) << c.value;
    }
}

// A name that reads as no name or as the engine is escaped only for a human; the engine is still "Kesto".
TEST(GameHeader, NamesThatReadAsSomethingElse) {
    // Human names equal to the no-value word or the engine's name get their first byte escaped on
    // the player lines, while the GAME line shows them plain. An engine side reads back as the
    // engine whatever name it was given.
    CGameHeader h;
    h.date = 0;
    h.name = {"Kesto", "NA"};
    EXPECT_EQ(h.GetText(), "GAME    \tNA(vs)Kesto\nRED     \t\\x4EA;;;\nBLACK   \t\\x4Besto;;;\n");
    h.kind[BLACK] = PLAYER_ENGINE;
    h.name[BLACK] = "whatever";
    const CGameHeader r = ReadBack(h.GetText());
    EXPECT_EQ(r.kind, (std::array<PlayerKind, 2>{PLAYER_ENGINE, PLAYER_HUMAN}));
    EXPECT_EQ(r.name, (std::array<std::string, 2>{"Kesto", "NA"}));
    h.gameTitle = "NA(vs)Kesto";
    EXPECT_EQ(ReadBack(h.GetText()).gameTitle, "NA(vs)Kesto") << "a title that reads like the names' line";
}

// Parts are split on ';' and trimmed. The engine's name in any case, alone or followed by more
// words, makes the engine, but a longer word stays human. A rating of 100 reads as 0
// (RandomHeader's nonzero ratings start at 101), a non-numeric one as 0, an overflowing one as
// INT_MAX. "im" reads as no title, NA and N/A read as no name, and extra ';' parts are ignored.
TEST(GameHeader, PlayerLines) {
    const struct {
        const char *value;
        const char *name;
        PlayerKind kind;
        int rating;
        PlayerTitle title;
        const char *club;
    } cases[] = {
        {"Kesto;2400", "Kesto", PLAYER_ENGINE, 2400, 0, ""},
        {"KESTO 2;;gm;Lab", "KESTO 2", PLAYER_ENGINE, 0, 6, "Lab"},
        {"Kestorama;2400", "Kestorama", PLAYER_HUMAN, 2400, 0, ""},
        {"  Li Wei  ;  2500 ; im ;  Beijing  ", "Li Wei", PLAYER_HUMAN, 2500, 0, "Beijing"},
        {"Li Wei;100;cm", "Li Wei", PLAYER_HUMAN, 0, 4, ""},
        {"Li Wei;x2500", "Li Wei", PLAYER_HUMAN, 0, 0, ""},
        {"Li Wei;99999999999999999999", "Li Wei", PLAYER_HUMAN, INT_MAX, 0, ""},
        {"N/A;2200", "", PLAYER_HUMAN, 2200, 0, ""},
        {"NA", "", PLAYER_HUMAN, 0, 0, ""},
        {";;;;;;;;", "", PLAYER_HUMAN, 0, 0, ""},
        {"", "", PLAYER_HUMAN, 0, 0, ""},
    };
    for (const auto &c : cases) {
        CGameHeader h;
        h.ParsePlayerLine(c.value, RED);
        EXPECT_EQ(h.name[RED], c.name) << c.value;
        EXPECT_EQ(h.kind[RED], c.kind) << c.value;
        EXPECT_EQ(h.rating[RED], c.rating) << c.value;
        EXPECT_EQ(h.title[RED], c.title) << c.value;
        EXPECT_EQ(h.club[RED], c.club) << c.value;
    }
}

TEST(GameHeader, ParserSafetyTable) {
    using Check = std::function<bool(const CGameHeader &)>;
    const struct {
        const char *what;
        std::string text;
        Check check;
    } cases[] = {
        {"result resign", "RESULT 1-0 (Resign)", [](auto &h) { return h.result == 4; }},
        {"result half", "result\t0.5-0.5", [](auto &h) { return h.result == 2; }},
        {"result words", "RESULT Draw", [](auto &h) { return h.result == 0; }},
        {"huge time", "TIME 99999999999999999999:99:99; 99999999999999999999'",
         [](auto &h) { return h.clockTime[RED] == INT_MAX && h.clockTime[BLACK] == INT_MAX; }},
        {"bad date", "DATE 99999-99-99", [](auto &h) { return h.date == 0; }},
        {"huge event number", "EVENT Cup;99999999999999999999",
         [](auto &h) { return h.event == "Cup" && h.eventNumber == INT_MAX; }},
        {"negative event number", "EVENT Cup; -99999999999999999999",
         [](auto &h) { return h.eventNumber == -INT_MAX; }},
        {"event n/a", "EVENT N/A; 5", [](auto &h) { return h.event.empty() && h.eventNumber == 0; }},
        {"keyword without value", "RED\nBLACK\nTIME\nDATE\nEVENT\nRESULT",
         [](auto &h) { return h.name[RED].empty() && h.clockTime[RED] == -1 && h.date == 0 && h.result == 0; }},
        {"keyword inside a word", "REDUCE x\nBLACKEN y\nDATED 1-1-2001",
         [](auto &h) { return h.name[RED].empty() && h.name[BLACK].empty() && h.date != PackDate(2001, 1, 1); }},
        {"keyword mid-line", "GAME    \tRed(vs)Black\nx RED y", [](auto &h) { return h.name[RED].empty(); }},
        {"first line wins", "RED A\nRED B", [](auto &h) { return h.name[RED] == "A"; }},
        {"keyword in comment", "/*\nRED A\nDATE 01-01-2001 */",
         [](auto &h) {
             return h.name[RED].empty() && h.date != PackDate(2001, 1, 1) && h.comment == "RED A\nDATE 01-01-2001";
         }},
        {"unclosed comment", "RED A\n/* no end", [](auto &h) { return h.name[RED] == "A" && h.comment.empty(); }},
        {"empty comment", "/**/", [](auto &h) { return h.comment.empty(); }},
        {"first comment wins", "/* one */ /* two */", [](auto &h) { return h.comment == "one"; }},
        {"NUL bytes", std::string("RED A\0B;2500\nDATE 1\0-1-2001", 27),
         [](auto &h) {
             return h.name[RED] == std::string("A\0B", 3) && h.rating[RED] == 2500 && h.date == PackDate(2001, 1, 1);
         }},
        {"CR line ends", "RED A\rBLACK B\r\nPLACE P;Q",
         [](auto &h) { return h.name[RED] == "A" && h.name[BLACK] == "B" && h.place == "P"; }},
        {"garbage", "\xff\xfe;;;/*/*\n\n\t\t*/", [](auto &h) { return h.comment == "/*"; }},
    };
    for (const auto &c : cases) {
        CGameHeader h;
        h.date = 0;
        h.ParseText(c.text);
        EXPECT_TRUE(c.check(h)) << c.what;
    }
}

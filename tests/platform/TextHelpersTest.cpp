#include "platform/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

// The three ways a number is read from the start of a text: the readers of game files, headers, the database's
// list and search, and the option fields each use one of them.
TEST(TextHelpers, NumberRules) {
    struct Case {
        std::string text;
        int atStart;
        int afterBlanks;
        int signedAfterBlanks;
        std::size_t digitsAtStart;
    };
    const std::vector<Case> cases = {
        {"", 0, 0, 0, 0},
        {"abc", 0, 0, 0, 0},
        {"2001.05.12", 2001, 2001, 2001, 4},
        {"007x", 7, 7, 7, 3},
        {" \t\r\n\v\f42", 0, 42, 42, 0},
        {"  -15 moves", 0, 0, -15, 0},
        {"+8", 0, 0, 8, 0},
        {"- 8", 0, 0, 0, 0},
        {"--8", 0, 0, 0, 0},
        {"-", 0, 0, 0, 0},
        // Ten digits and more saturate instead of wrapping or keeping only the first digits.
        {"1234567890", 1234567890, 1234567890, 1234567890, 10},
        {"2147483647", INT_MAX, INT_MAX, INT_MAX, 10},
        {"2147483648", INT_MAX, INT_MAX, INT_MAX, 10},
        {"99999999999999999999", INT_MAX, INT_MAX, INT_MAX, 20},
        {" -99999999999999999999", 0, 0, -INT_MAX, 0},
        // A byte of another code page is no digit, nor a blank.
        {std::string("\xA0") + "5", 0, 0, 0, 0},
        {std::string("12") + '\0' + "34", 12, 12, 12, 2},
    };
    for (const Case &c : cases) {
        std::size_t used = 99;
        EXPECT_EQ(NumberAtStart(c.text, &used), c.atStart) << '"' << c.text << '"';
        EXPECT_EQ(used, c.digitsAtStart) << '"' << c.text << '"';
        EXPECT_EQ(NumberAfterBlanks(c.text), c.afterBlanks) << '"' << c.text << '"';
        EXPECT_EQ(SignedNumberAfterBlanks(c.text), c.signedAfterBlanks) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, AsciiOnlyCaseLettersAndBlanks) {
    EXPECT_EQ(AsciiLowerCopy("Kesto ABC xyz 09 @[`{"), "kesto abc xyz 09 @[`{");
    for (const auto &[c, upper] : {std::pair{'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'`', '`'}, {'{', '{'}, {'5', '5'}})
        EXPECT_EQ(AsciiUpper(c), upper) << c;
    // Bytes of other code pages keep their case and are no letters, whatever the locale.
    const std::string latin = "\xC9\xE9\xC0";
    EXPECT_EQ(AsciiLowerCopy(latin), latin);
    for (char c : latin) {
        EXPECT_EQ(AsciiUpper(c), c);
        EXPECT_FALSE(IsAsciiLetter(c));
        EXPECT_FALSE(IsAsciiDigit(c));
        EXPECT_FALSE(IsAsciiBlank(c));
    }
    EXPECT_EQ(TrimBlanks(" \t Red \r\n"), "Red");
    EXPECT_EQ(TrimLeadingBlanks("  a b  "), "a b  ");
    EXPECT_EQ(TrimTrailingBlanks("  a b  "), "  a b");
    EXPECT_EQ(TrimBlanks(" \v\f "), "");
    EXPECT_EQ(TextBeforeZero(std::string("name\0rest", 9)), "name");
    EXPECT_EQ(TextBeforeZero("no zero"), "no zero");
}

TEST(TextHelpers, StringPrintfHasNoLengthLimit) {
    const std::string name(1000, 'n');
    const std::string text = StringPrintf("%s: %d games, %.1f%%", name.c_str(), 12, 99.5);
    EXPECT_EQ(text, name + ": 12 games, 99.5%");
    EXPECT_EQ(StringPrintf("%02d:%02d", 5, 7), "05:07");
}

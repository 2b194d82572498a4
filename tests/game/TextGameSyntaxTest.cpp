#include "game/TextGameSyntax.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The styles of a text as letters: d default, c comment, n number, k keyword 1, K keyword 2, m move.
std::string StyleLetters(const std::string &text) {
    std::vector<uint8_t> styles;
    ColouriseWholeTextGame(text, styles);
    std::string letters;
    for (const uint8_t s : styles)
        letters += "dcnkKm"[s];
    return letters;
}

} // namespace

TEST(TextGameSyntax, TokensAndTheirStyles) {
    struct Case {
        std::string text;
        std::string styles;
    };
    const std::vector<Case> cases = {
        {"format", "kkkkkk"},
        {"FORMAT Format", "kkkkkkdkkkkkk"},   // case does not matter
        {"formats forma", "ddddddddddddd"},   // whole words only
        {"wxf kesto", "KKKdKKKKK"},           // keyword list 2
        {"nextmove-red", "dddddddddddd"},     // a sign and no digit: never a keyword
        {"C2.5 c8+5 r1-2", "mmmmdmmmmdmmmm"}, // standard notation: a move
        {"h2e2", "dddd"},                     // letters and digits without a sign
        {"c2.5.6+1", "dddddddd"},             // three signs
        {"12.5 3 1e5 2.", "nnnndndnnndnn"},   // numbers
        {"{ }", "kdk"},                       // braces
        {"a /* b\nc */ d", "ddcccccccccdd"},  // a comment over a line end
        {"x/*y", "dccc"},                     // a "/" before "*" ends the word
        {"/* open", "ccccccc"},               // an open comment runs to the end
        {"*/ a", "dddd"},                     // a close without an open is nothing
        {"\xE9"
         "end"
         "\xE9",
         "dkkkd"}, // bytes beyond ASCII are neither letters nor digits
        {"START{\n1. C2.5\t\tc8.5\n}END", "kkkkkkdnndmmmmddmmmmdkkkk"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StyleLetters(c.text), c.styles) << c.text;
}

TEST(TextGameSyntax, CommentStateBeforeAPosition) {
    const std::string text = "a /* b */ c /* d";
    EXPECT_FALSE(IsInsideTextComment(text, 2));
    EXPECT_TRUE(IsInsideTextComment(text, 4));
    EXPECT_TRUE(IsInsideTextComment(text, 8)); // between "*" and "/"
    EXPECT_FALSE(IsInsideTextComment(text, 9));
    EXPECT_TRUE(IsInsideTextComment(text, 16));
}

// After any edit, colouring only what the edit touched gives what colouring the whole text gives.
TEST(TextGameSyntax, IncrementalColouringEqualsFullColouring) {
    const std::vector<std::string> pieces = {"/*", "*/", "*", "/", "\n", " ",    "format", "FORMAT", "C2.5", "12.5",
                                             "{",  "}",  "a", "1", ".",  "h2e2", "\t",     "end",    "x/"};
    std::mt19937 rng(20261214);
    for (int script = 0; script < 300; ++script) {
        std::string text = "FORMAT\tWXF\nSTART{\n1. C2.5 c8.5 /* x */\n}END\n";
        std::vector<uint8_t> styles;
        ColouriseWholeTextGame(text, styles);
        for (int step = 0; step < 40; ++step) {
            const std::size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
            TextGameEdit kind;
            std::size_t caret = at;
            if (rng() % 3 != 0 || text.empty()) {
                // Typed or pasted, over an optional selection.
                std::string inserted;
                for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
                    inserted += pieces[rng() % pieces.size()];
                const std::size_t removed = std::min<std::size_t>(rng() % 3 == 0 ? rng() % 6 : 0, text.size() - at);
                text.replace(at, removed, inserted);
                styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(at),
                             styles.begin() + static_cast<std::ptrdiff_t>(at + removed));
                styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(at), inserted.size(), TEXT_STYLE_UNKNOWN);
                kind = inserted.size() == 1 ? TEXT_EDIT_TYPED : TEXT_EDIT_PASTE;
                caret = at + inserted.size();
            } else {
                const std::size_t removed =
                    std::min<std::size_t>(1 + rng() % 4, text.size() - std::min(at, text.size()));
                text.erase(at, removed);
                styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(at),
                             styles.begin() + static_cast<std::ptrdiff_t>(at + removed));
                kind = rng() % 2 ? TEXT_EDIT_DELETE : TEXT_EDIT_BACKSPACE;
            }
            ColourAfterTextEdit(text, styles, kind, at, caret);
            std::vector<uint8_t> full;
            ColouriseWholeTextGame(text, full);
            ASSERT_EQ(styles, full) << "script " << script << " step " << step << " text:\n" << text;
        }
    }
}

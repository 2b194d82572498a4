#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The colouring of the text game format in the game editor: every character of the text gets one of six
// styles. The text is one byte a character (a window's characters beyond ASCII stand as a byte >= 0x80, which
// is neither a letter nor a digit).

enum TextGameStyle : uint8_t {
    TEXT_STYLE_DEFAULT,
    TEXT_STYLE_COMMENT,
    TEXT_STYLE_NUMBER,
    TEXT_STYLE_KEYWORD1,
    TEXT_STYLE_KEYWORD2,
    TEXT_STYLE_MOVE,
    TEXT_STYLE_COUNT,
    // A character whose style is not known (just inserted): it is always written.
    TEXT_STYLE_UNKNOWN = 0xFF,
};

struct TextStyleLook {
    uint32_t colour; // 0x00BBGGRR
    bool bold;
};

// Colour and weight of each style, in the order of TextGameStyle.
constexpr std::array<TextStyleLook, TEXT_STYLE_COUNT> TEXT_STYLE_LOOKS = {{
    {0x000080, false}, // default: dark red
    {0x008000, false}, // comment: green
    {0x000000, false}, // number: black
    {0xFF0000, true},  // keyword 1: blue
    {0x000000, true},  // keyword 2: black
    {0x800000, false}, // move: navy
}};

// The two keyword lists, each word with a blank on both sides.
constexpr std::string_view TEXT_KEYWORDS_1 =
    " format time game black red result date place event round setup author start end var diag com ";
constexpr std::string_view TEXT_KEYWORDS_2 = " wxf kesto move nextmove-red nextmove-black ";

// The kind of an edit the editor follows.
enum TextGameEdit {
    TEXT_EDIT_NONE,
    TEXT_EDIT_OTHER,
    TEXT_EDIT_TYPED, // a typed character or a replaced selection
    TEXT_EDIT_DELETE,
    TEXT_EDIT_BACKSPACE,
    TEXT_EDIT_CUT,
    TEXT_EDIT_PASTE,
};

// The style of a word (letters, digits and the signs ". + - /"), already in lower case.
TextGameStyle WordStyle(std::string_view word);

// Whether position `pos` lies inside a "/*" comment, from the text before it.
bool IsInsideTextComment(std::string_view text, std::size_t pos);

// Colours [start, end) of the text into `styles` (one entry a character). The answer is whether the change
// may reach past the range through a block comment: the range touched a comment, unless a comment runs on
// past end and the character after end already had the comment style; or a comment that ran past end before
// no longer does. A range over the whole text answers false.
bool ColouriseTextGame(std::string_view text, std::vector<uint8_t> &styles, std::size_t start, std::size_t end);

// The whole text coloured.
void ColouriseWholeTextGame(std::string_view text, std::vector<uint8_t> &styles);

// Colouring after an edit, on styles whose entries already follow the edit (inserted characters unknown):
// a typed or pasted text recolours from the start of the line of `changeStart` to the end of the line of
// `caret`, and the whole text when a comment opens or closes there; every other kind recolours the whole text.
void ColourAfterTextEdit(std::string_view text, std::vector<uint8_t> &styles, TextGameEdit kind,
                         std::size_t changeStart, std::size_t caret);

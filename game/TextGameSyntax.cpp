/*
 * Gives every byte of a text game one style in a single left-to-right scan, recognising comments,
 * braces, numbers and words as tokens. Words are then classed by WordStyle, either from their
 * digits and signs or from the two keyword lists. ColouriseTextGame colours a range and, using the
 * styles that were already stored past the range, tells whether a comment opening or closing
 * inside the range may change the styles after it. ColourAfterTextEdit uses that answer to choose
 * between recolouring only the edited lines and recolouring the whole text.
 */
#include "game/TextGameSyntax.h"

#include "platform/TextHelpers.h"

#include <algorithm>
#include <string>

namespace {

bool IsSign(char c) {
    return c == '.' || c == '+' || c == '-' || c == '/';
}

// Matches whole words only, by searching for the word with a blank on each side: "end" is found in
// the first list, "en" is not.
bool InList(std::string_view list, std::string_view word) {
    std::string key;
    key.reserve(word.size() + 2);
    key += ' ';
    key += word;
    key += ' ';
    return list.find(key) != std::string_view::npos;
}

// The end of a decimal floating-point number that starts with a digit at `pos`.
std::size_t NumberEnd(std::string_view text, std::size_t pos, std::size_t end) {
    // Example: "1.5e-3x" from 0 ends at 6, while "2e" ends at 1, because the 'e' counts only when
    // a digit follows it and its optional sign.
    while (pos < end && IsAsciiDigit(text[pos]))
        ++pos;
    if (pos < end && text[pos] == '.') {
        ++pos;
        while (pos < end && IsAsciiDigit(text[pos]))
            ++pos;
    }
    if (pos < end && AsciiLower(text[pos]) == 'e') {
        std::size_t exponent = pos + 1;
        if (exponent < end && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < end && IsAsciiDigit(text[exponent])) {
            pos = exponent;
            while (pos < end && IsAsciiDigit(text[pos]))
                ++pos;
        }
    }
    return pos;
}

// The end of a word that starts with a letter at `pos`; a "/" right before "*" ends it.
std::size_t WordEnd(std::string_view text, std::size_t pos, std::size_t end) {
    while (pos < end) {
        const char c = text[pos];
        if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') break;
        // Signs stay inside a word, so "h2-e2" is scanned as one token.
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && !IsSign(c)) break;
        ++pos;
    }
    return pos;
}

void SetStyle(std::vector<uint8_t> &styles, std::size_t from, std::size_t to, TextGameStyle style) {
    std::fill(styles.begin() + static_cast<std::ptrdiff_t>(from), styles.begin() + static_cast<std::ptrdiff_t>(to),
              static_cast<uint8_t>(style));
}

std::size_t LineStart(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    while (pos > 0 && text[pos - 1] != '\n')
        --pos;
    return pos;
}

std::size_t LineEnd(std::string_view text, std::size_t pos) {
    const std::size_t feed = text.find('\n', std::min(pos, text.size()));
    return feed == std::string_view::npos ? text.size() : feed;
}

} // namespace

TextGameStyle WordStyle(std::string_view word) {
    int digits = 0;
    int signs = 0;
    for (const char c : word) {
        digits += IsAsciiDigit(c);
        signs += IsSign(c);
    }
    // With any digit, a word is a move only with one or two digits and one or two signs: "h2-e2"
    // is a move, "h2e2" (no sign) and "h10-e10" (four digits) are default.
    if (digits > 0) return digits <= 2 && signs >= 1 && signs <= 2 ? TEXT_STYLE_MOVE : TEXT_STYLE_DEFAULT;
    if (signs > 0) return TEXT_STYLE_DEFAULT;
    // Only words with neither digits nor signs reach the keyword lists.
    if (InList(TEXT_KEYWORDS_1, word)) return TEXT_STYLE_KEYWORD1;
    if (InList(TEXT_KEYWORDS_2, word)) return TEXT_STYLE_KEYWORD2;
    return TEXT_STYLE_DEFAULT;
}

bool IsInsideTextComment(std::string_view text, std::size_t pos) {
    bool inside = false;
    std::size_t at = 0;
    while (at < pos) {
        const std::size_t mark = text.find(inside ? "*/" : "/*", at);
        if (mark == std::string_view::npos || mark + 2 > pos) break;
        inside = !inside;
        at = mark + 2;
    }
    return inside;
}

bool ColouriseTextGame(std::string_view text, std::vector<uint8_t> &styles, std::size_t start, std::size_t end) {
    // Entries kept from before still hold the old styles. The check below reads one of them, and
    // new entries start as unknown.
    styles.resize(text.size(), TEXT_STYLE_UNKNOWN);
    end = std::min(end, text.size());
    if (start >= end) return false;
    // Records whether the byte after the range was comment before this pass, to detect afterwards
    // whether the comment state at `end` changed.
    const bool commentAfterEndBefore = end < text.size() && styles[end] == TEXT_STYLE_COMMENT;
    // A range that begins inside an open comment continues that comment, found by scanning from
    // the start of the text.
    bool inComment = IsInsideTextComment(text, start);
    bool touched = false;
    std::string word;
    std::size_t pos = start;
    while (pos < end) {
        const char c = text[pos];
        if (inComment || (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*')) {
            // Inside a comment the closer is searched from here; after a fresh opener it is
            // searched from two bytes on. If no closer ends by `end`, the comment covers the rest
            // of the range and stays open for the answer.
            const std::size_t close = text.find("*/", inComment ? pos : pos + 2);
            inComment = close == std::string_view::npos || close + 2 > end;
            const std::size_t tokenEnd = inComment ? end : close + 2;
            SetStyle(styles, pos, tokenEnd, TEXT_STYLE_COMMENT);
            touched = true;
            pos = tokenEnd;
        } else if (c == '{' || c == '}') {
            SetStyle(styles, pos, pos + 1, TEXT_STYLE_KEYWORD1);
            ++pos;
        } else if (IsAsciiDigit(c)) {
            const std::size_t tokenEnd = NumberEnd(text, pos, end);
            SetStyle(styles, pos, tokenEnd, TEXT_STYLE_NUMBER);
            pos = tokenEnd;
        } else if (IsAsciiLetter(c)) {
            const std::size_t tokenEnd = WordEnd(text, pos, end);
            word.clear();
            for (std::size_t i = pos; i < tokenEnd; ++i)
                word += AsciiLower(text[i]);
            SetStyle(styles, pos, tokenEnd, WordStyle(word));
            pos = tokenEnd;
        } else {
            SetStyle(styles, pos, pos + 1, TEXT_STYLE_DEFAULT);
            ++pos;
        }
    }
    if (start == 0 && end == text.size()) return false;
    // A comment state at end that changed reaches the text after it.
    return touched ? !(inComment && commentAfterEndBefore) : commentAfterEndBefore;
}

void ColouriseWholeTextGame(std::string_view text, std::vector<uint8_t> &styles) {
    ColouriseTextGame(text, styles, 0, text.size());
}

void ColourAfterTextEdit(std::string_view text, std::vector<uint8_t> &styles, TextGameEdit kind,
                         std::size_t changeStart, std::size_t caret) {
    // Example: changeStart 10 and caret 14 recolour from the start of the line holding 10 to the
    // end of the line holding 14.
    if (kind == TEXT_EDIT_TYPED || kind == TEXT_EDIT_PASTE) {
        const std::size_t from = LineStart(text, std::min(changeStart, caret));
        const std::size_t to = LineEnd(text, std::max(changeStart, caret));
        // The ranged pass asks for more only when a comment change may reach beyond it; the
        // whole-text pass then follows.
        if (!ColouriseTextGame(text, styles, from, to)) return;
    }
    ColouriseWholeTextGame(text, styles);
}

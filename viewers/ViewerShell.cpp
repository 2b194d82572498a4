/*
 * Window-free helpers for the viewers: they parse the position box, pick the position a navigation
 * button selects, write numbered move pairs as rich text or plain text, and build the database
 * path and the game caption. None of them keeps state between calls.
 */
#include "viewers/ViewerShell.h"
#include "platform/SystemCalls.h"

#include <array>
#include <cstdint>
#include <filesystem>

std::optional<int> ParsePositionBox(std::string_view text, int count) {
    if (count <= 0) return std::nullopt;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 1'000'000'000'000LL) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    // Entries are 1-based: "5" gives 4, while "0" and an empty box both give 0.
    if (value != 0) --value;
    // A negative number, taken as unsigned, is past every count.
    if (value < 0 || value > count - 1) return count - 1;
    return static_cast<int>(value);
}

std::optional<int> NextPosition(PositionButton button, int current, int count) {
    switch (button) {
    case PositionButton::First: return 0;
    case PositionButton::Last: return count - 1;
    case PositionButton::Previous:
        if (current > 0) return current - 1;
        return std::nullopt;
    case PositionButton::Next:
        // Next with current 9 and count 10 gives nothing, since 10 is past the last position.
        if (current + 1 < count) return current + 1;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Notes a, b, c give "1. a  b 2. c ": a double blank inside each pair and a trailing blank.
std::string MovePairs(const std::vector<std::string> &notes) {
    std::string text;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i % 2 == 0)
            text += std::to_string(i / 2 + 1) + ". ";
        else
            text += " ";
        text += notes[i] + " ";
    }
    return text;
}

} // namespace

std::string MoveListRtf(const std::vector<std::string> &notes) {
    // The notes are letters, digits and "+-=.": nothing rich text would escape; anything else is escaped anyway.
    std::string text = "{\\rtf1 ";
    for (const char c : MovePairs(notes)) {
        const auto byte = static_cast<unsigned char>(c);
        // Braces and the backslash are rich text control characters and get a backslash. Control
        // bytes and bytes from 0x80 up become \'hh, so byte 0xE9 is written as \'e9.
        if (c == '\\' || c == '{' || c == '}') {
            text += '\\';
            text += c;
        } else if (byte >= 0x80 || byte < 0x20) {
            static const char hex[] = "0123456789abcdef";
            text += "\\'";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    return text + "}";
}

std::string MoveListText(const std::vector<std::string> &notes) {
    std::string text = MovePairs(notes);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string LumoDefaultDatabasePath(const std::string &documentsFolder) {
    if (documentsFolder.empty()) return "MasterGames.gdb";
    return kes::Utf8OfPath(kes::PathFromUtf8(documentsFolder) / "VuverizUV" / "MasterGames.gdb");
}

const char *LumoResultText(int result) {
    static const std::array<const char *, 7> texts = {"NA", "Drew", "Drew", "Won", "Won", "Lost", "Lost"};
    // Negative and too-large results get "NA" instead of reading past the table.
    if (result < 0 || result >= static_cast<int>(texts.size())) return "NA";
    return texts[static_cast<std::size_t>(result)];
}

std::string LumoCaption(const std::string &redName, int result, const std::string &blackName) {
    return redName + " (" + LumoResultText(result) + ") " + blackName;
}

/*
 * Implements the ASCII-only trimming, number-reading and formatting helpers; the trims return
 * views into the caller's text, so that text must outlive them.
 */
#include "platform/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

std::string AsciiLowerCopy(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        c = AsciiLower(c);
    return lower;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

int NumberAtStart(std::string_view text, std::size_t *used) {
    int64_t value = 0;
    std::size_t count = 0;
    while (count < text.size() && IsAsciiDigit(text[count])) {
        // The value is clamped at every digit and kept in 64 bits, so value * 10 + 9 never
        // overflows: "2147483650" gives INT_MAX.
        value = std::min<int64_t>(value * 10 + (text[count] - '0'), INT_MAX);
        ++count;
    }
    if (used) *used = count;
    return static_cast<int>(value);
}

int NumberAfterBlanks(std::string_view text) {
    return NumberAtStart(TrimLeadingBlanks(text));
}

int SignedNumberAfterBlanks(std::string_view text) {
    text = TrimLeadingBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    // The sign must touch the digits: "- 5" gives 0.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const int value = NumberAtStart(text);
    return negative ? -value : value;
}

std::string StringPrintf(const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // First try into the stack buffer; n is the full length the text needs, without the
    // terminator.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    // The first call used up the argument list, so it is started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

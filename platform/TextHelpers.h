#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text helpers on the system's 8-bit text. Letters, digits and case are ASCII only, whatever the locale:
// other bytes (any code page) are neither letters nor digits and keep their case.

inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The blanks of the C locale: space, tab, line feed, carriage return, vertical tab and form feed.
inline bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string AsciiLowerCopy(std::string_view text);

// A stored text ends at its first zero byte.
inline std::string_view TextBeforeZero(const std::string &text) {
    return std::string_view(text).substr(0, text.find('\0'));
}

std::string_view TrimLeadingBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

// Numbers read from the start of a text, decimal digits only. Each reads as many digits as follow, saturates
// at INT_MAX (-INT_MAX for a negative number) and gives 0 where no digit stands.
// The digits at the very start; `used`, when given, receives their count.
int NumberAtStart(std::string_view text, std::size_t *used = nullptr);
// The digits after any leading blanks.
int NumberAfterBlanks(std::string_view text);
// After any leading blanks, an optional '+' or '-' directly followed by the digits.
int SignedNumberAfterBlanks(std::string_view text);

// printf into a string, of any length.
std::string StringPrintf(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/*
 * Turns a date typed into a search field into the list's year-month-day text. DateOrderOfFormat
 * ranks day, month and year by where their first conversion letter appears in a strftime-like
 * format. ReadSearchDate splits the typed text into digit runs with NumberParts and assigns them
 * in that order, or year first when the first run is longer than two digits. It then checks the
 * result against the calendar before formatting it.
 */
#include "database/SearchDate.h"

#include "game/GameHeader.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '-' || c == '.' || c == ' ' || c == '\t';
}

// The runs of digits parted by separators; nothing when another character is met or a run is too long.
std::optional<std::vector<std::string_view>> NumberParts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // A zero-length run means the character at i is neither a separator nor a digit, as the
        // 'a' in "12a". The four-digit cap keeps every part at most 9999, so Number cannot
        // overflow.
        if (i == start || i - start > 4) return std::nullopt;
        parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 1900 is not a leap year, 2000 is. The caller checks the month range first,
    // so the table index stays within 0 to 11.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

} // namespace

DateOrder DateOrderOfFormat(std::string_view format) {
    // Gives the smallest position of "%" followed by any of the letters in `field`, or npos when
    // none occurs.
    const auto at = [&](std::string_view field) {
        std::size_t found = std::string_view::npos;
        for (char c : field) {
            const std::size_t p = format.find(std::string{'%', c});
            if (p < found) found = p;
        }
        return found;
    };
    const std::size_t day = at("de");
    const std::size_t month = at("mbB");
    const std::size_t year = at("yY");
    // For example, "%Y-%m-%d" puts the year at 1, the month at 4 and the day at 7, so it is
    // YearMonthDay. "%d.%m.%Y" has the day before the month, so it is DayMonthYear.
    if (year < month && month < day && day != std::string_view::npos) return DateOrder::YearMonthDay;
    if (day < month && month != std::string_view::npos) return DateOrder::DayMonthYear;
    return DateOrder::MonthDayYear;
}

std::optional<std::string> ReadSearchDate(std::string_view text, DateOrder order) {
    const auto parts = NumberParts(text);
    if (!parts) return std::nullopt;
    // Text that is empty or holds only separators is a field with no bound.
    if (parts->empty()) return std::string();
    if (parts->size() != 3) return std::nullopt;
    const std::string_view a = (*parts)[0], b = (*parts)[1], c = (*parts)[2];
    // A four-digit first number is a year, whatever the locale.
    if (a.size() > 2) order = DateOrder::YearMonthDay;
    std::string_view yearText, monthText, dayText;
    switch (order) {
    case DateOrder::YearMonthDay:
        yearText = a, monthText = b, dayText = c;
        break;
    case DateOrder::DayMonthYear:
        dayText = a, monthText = b, yearText = c;
        break;
    case DateOrder::MonthDayYear:
        monthText = a, dayText = b, yearText = c;
        break;
    }
    // A year of three digits is refused; one or two digits go through FullYear, four are taken as
    // written.
    if (monthText.size() > 2 || dayText.size() > 2 || yearText.size() == 3) return std::nullopt;
    const int year = yearText.size() <= 2 ? FullYear(Number(yearText)) : Number(yearText);
    const int month = Number(monthText);
    const int day = Number(dayText);
    // The short-circuit runs DaysInMonth only on a month from 1 to 12. A year of 0 or "0000"
    // fails. For example, "29.2.2023" fails because 2023 is no leap year.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    char out[40];
    // For example, year 2024, month 2 and day 9 give "2024-02-09".
    std::snprintf(out, sizeof out, "%d-%02d-%02d", year, month, day);
    return std::string(out);
}

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The order of day, month and year in the locale's short date form.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order that a strftime-like short date format gives ("%m/%d/%y", "%d.%m.%Y", ...); month-day-year when the
// format names no such order.
DateOrder DateOrderOfFormat(std::string_view format);

// A date typed into the Search page: the list's form "1990-01-01" (four-digit year first), or three numbers in the
// locale's order, parted by '/', '-', '.' or blanks; a year of one or two digits is read as game dates are
// (FullYear). The calendar is checked. Answers the date as the list writes it ("%d-%02d-%02d"), an empty text for
// an empty field (no bound), and nothing for a text that is no date.
std::optional<std::string> ReadSearchDate(std::string_view text, DateOrder order);

// The dates typed into the Search page: the list's own form, the locale's order, two-digit years as game dates
// read them, and texts that are no date.
#include "database/SearchDate.h"

#include <gtest/gtest.h>

// Each case pairs a text and a date order with the expected year-month-day text; a null
// expectation means no date. Blank text reads as the empty string, not as no date, and a leading
// four-digit year is read year first under any order. Two-digit years follow the cases: 90 gives
// 1990, 05 gives 2005, but 10 gives 1910.
TEST(SearchDate, ReadsTheListsFormAndTheLocalesOrder) {
    const struct {
        const char *text;
        DateOrder order;
        // A null pointer here and the empty string mean different things: the empty string is a
        // date read from blank text.
        const char *expected; // nullptr: no date
    } cases[] = {
        {"", DateOrder::MonthDayYear, ""},
        {"   ", DateOrder::MonthDayYear, ""},
        {"1990-01-01", DateOrder::MonthDayYear, "1990-01-01"}, // the list's form in any locale
        {"1990-01-01", DateOrder::DayMonthYear, "1990-01-01"},
        {"1990/1/2", DateOrder::MonthDayYear, "1990-01-02"},
        {"1/2/1990", DateOrder::MonthDayYear, "1990-01-02"},
        {"1/2/1990", DateOrder::DayMonthYear, "1990-02-01"},
        {"31.12.1999", DateOrder::DayMonthYear, "1999-12-31"},
        {" 12/31/1999 ", DateOrder::MonthDayYear, "1999-12-31"},
        // Two-digit years as game dates read them.
        {"1/1/90", DateOrder::MonthDayYear, "1990-01-01"},
        {"1/1/05", DateOrder::MonthDayYear, "2005-01-01"},
        {"1/1/10", DateOrder::MonthDayYear, "1910-01-01"},
        {"90-1-1", DateOrder::YearMonthDay, "1990-01-01"},
        // The calendar.
        {"2/29/2000", DateOrder::MonthDayYear, "2000-02-29"},
        {"2/29/1900", DateOrder::MonthDayYear, nullptr},
        {"2/30/1999", DateOrder::MonthDayYear, nullptr},
        {"13/1/1999", DateOrder::MonthDayYear, nullptr},
        {"1990-13-01", DateOrder::MonthDayYear, nullptr},
        {"0/1/1999", DateOrder::MonthDayYear, nullptr},
        // Not dates.
        {"1990", DateOrder::MonthDayYear, nullptr},
        {"1/2", DateOrder::MonthDayYear, nullptr},
        {"1/2/3/4", DateOrder::MonthDayYear, nullptr},
        {"Jan 1 1990", DateOrder::MonthDayYear, nullptr},
        {"1/1/199", DateOrder::MonthDayYear, nullptr},
        {"1/1/123456", DateOrder::MonthDayYear, nullptr},
        {"1990-001-01", DateOrder::MonthDayYear, nullptr},
    };
    for (const auto &c : cases) {
        const auto read = ReadSearchDate(c.text, c.order);
        // The "(none)" fallback turns a missing date into a readable mismatch. In the other
        // branch, gtest builds the message only when the check fails, so *read is only formed when
        // a value exists.
        if (c.expected)
            EXPECT_EQ(read.value_or("(none)"), c.expected) << '"' << c.text << '"';
        else
            EXPECT_FALSE(read) << '"' << c.text << "\" read as " << *read;
    }
}

// The order follows where the day, month and year fields stand in the format. %e counts as a day
// field and %y as a year field. An empty format gives MonthDayYear.
TEST(SearchDate, OrderOfTheLocalesShortForm) {
    const struct {
        const char *format;
        DateOrder order;
    } cases[] = {
        {"%m/%d/%y", DateOrder::MonthDayYear}, {"%d.%m.%Y", DateOrder::DayMonthYear},
        {"%d/%m/%Y", DateOrder::DayMonthYear}, {"%Y-%m-%d", DateOrder::YearMonthDay},
        {"%y/%m/%d", DateOrder::YearMonthDay}, {"%e %b %Y", DateOrder::DayMonthYear},
        {"", DateOrder::MonthDayYear},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateOrderOfFormat(c.format), c.order) << c.format;
}

#pragma once

#include "data/table/DateTime.h"

#include <optional>
#include <string_view>

// Dates and times typed by a user, read the way the workstation writes them.
namespace kestros::format {

// The order of day, month and year in the workstation's short date.
enum class DateOrder : unsigned char { DayMonthYear, MonthDayYear, YearMonthDay };

// What reading a typed date or time needs to know of the workstation. The
// windows take it from the locale once and hand it down as a plain value.
struct DateTimeReading {
    DateOrder order = DateOrder::DayMonthYear;
    char dateSeparator = '/';
    char timeSeparator = ':';
};

// A date typed as two or three groups of digits joined by the date separator,
// in the workstation's order, blanks around it ignored: 25/12/2012, 25/12/12
// and 25/12 (this year) in day-month order. A year of one or two digits falls
// within fifty years of `currentYear`, either way. nullopt when the text is no
// such date or names no day of the calendar (31/02/2024), the empty text included.
std::optional<DateTime> readDate(std::string_view text, const DateTimeReading& reading, int currentYear);

// A time of day typed as hours and minutes, optionally seconds, joined by the
// time separator (8:30, 08:30:15), on a 24-hour clock, blanks around it
// ignored. nullopt for anything else, the empty text included.
std::optional<DateTime> readTime(std::string_view text, const DateTimeReading& reading);

// A date, optionally followed by blanks and a time of day.
std::optional<DateTime> readDateAndTime(std::string_view text, const DateTimeReading& reading, int currentYear);

// The workstation's current year, for the readings above.
int currentLocalYear();

} // namespace kestros::format

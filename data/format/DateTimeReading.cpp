/*
 * Splits typed text into groups of digits at the configured separator, assigns the groups to
 * calendar or clock fields, and returns a DateTime only when the fields are in range.
 * readDateAndTime cuts its text at the first blank and hands the two parts to readDate and
 * readTime. Nothing is kept between calls: the current year is an argument, which currentLocalYear
 * can supply.
 */
#include "data/format/DateTimeReading.h"

#include <ctime>
#include <vector>

namespace kestros::format {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct Group {
    int value = 0;
    // Kept beside the value because 0012 and 12 are the same number, yet the length limits and the
    // short-year rule tell them apart.
    std::size_t digits = 0;
};

// Groups of one to four digits joined by `separator`, nothing else.
std::optional<std::vector<Group>> digitGroups(std::string_view text, char separator, std::size_t maxGroups) {
    // Starting with one empty group lets the check after the loop refuse empty text as well as a
    // trailing separator (25/12/).
    std::vector<Group> groups(1);
    for (const char c : text) {
        if (c == separator) {
            if (groups.back().digits == 0 || groups.size() == maxGroups)
                return std::nullopt;
            groups.emplace_back();
        } else if (c >= '0' && c <= '9') {
            Group& g = groups.back();
            // Four digits cap the value at 9999, so the multiplication below cannot overflow.
            if (++g.digits > 4)
                return std::nullopt;
            g.value = g.value * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (groups.back().digits == 0)
        return std::nullopt;
    return groups;
}

int fullYear(const Group& year, int currentYear) {
    if (year.digits > 2)
        return year.value;
    // Fifty years either side of today, as the workstation reads a short year.
    const int base = currentYear - 50;
    // With 2024 the base is 1974: 74 gives 1974 and stays, while 73 gives 1973, falls below the
    // base and becomes 2073. The result runs from base to base + 99.
    int y = base / 100 * 100 + year.value;
    if (y < base)
        y += 100;
    return y;
}

} // namespace

std::optional<DateTime> readDate(std::string_view text, const DateTimeReading& reading, int currentYear) {
    const auto groups = digitGroups(trimmed(text), reading.dateSeparator, 3);
    if (!groups || groups->size() < 2)
        return std::nullopt;
    const std::vector<Group>& g = *groups;
    const bool withYear = g.size() == 3;
    // Marked as four digits so that fullYear returns the current year unchanged when none was
    // typed.
    Group day, month, year{currentYear, 4};
    switch (reading.order) {
    case DateOrder::DayMonthYear:
        day = g[0];
        month = g[1];
        if (withYear)
            year = g[2];
        break;
    case DateOrder::MonthDayYear:
        month = g[0];
        day = g[1];
        if (withYear)
            year = g[2];
        break;
    case DateOrder::YearMonthDay:
        // Without a year the two groups are month and day, in that order.
        if (withYear) {
            year = g[0];
            month = g[1];
            day = g[2];
        } else {
            month = g[0];
            day = g[1];
        }
        break;
    }
    // Refuses 2012/12/25 in day-month order, where 2012 would land in the day.
    if (day.digits > 2 || month.digits > 2)
        return std::nullopt;
    const int y = fullYear(year, currentYear);
    if (!isValidDate(y, month.value, day.value))
        return std::nullopt;
    return DateTime::fromDate(y, month.value, day.value);
}

std::optional<DateTime> readTime(std::string_view text, const DateTimeReading& reading) {
    const auto groups = digitGroups(trimmed(text), reading.timeSeparator, 3);
    if (!groups || groups->size() < 2)
        return std::nullopt;
    const std::vector<Group>& g = *groups;
    for (const Group& part : g)
        if (part.digits > 2)
            return std::nullopt;
    const int hour = g[0].value, minute = g[1].value, second = g.size() == 3 ? g[2].value : 0;
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return DateTime::fromTime(hour, minute, second);
}

std::optional<DateTime> readDateAndTime(std::string_view text, const DateTimeReading& reading, int currentYear) {
    text = trimmed(text);
    std::size_t blank = 0;
    while (blank < text.size() && !isBlank(text[blank]))
        ++blank;
    const auto date = readDate(text.substr(0, blank), reading, currentYear);
    if (!date || blank == text.size())
        return date;
    // The blanks at the cut are still in front; readTime trims them. A bad time fails the whole
    // reading instead of leaving the bare date.
    const auto time = readTime(text.substr(blank), reading);
    if (!time)
        return std::nullopt;
    return DateTime{date->days, time->ticks};
}

int currentLocalYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local.tm_year + 1900;
}

} // namespace kestros::format

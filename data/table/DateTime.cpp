/*
 * Converts between a day number with ticks and calendar dates, clock times, fractional days and
 * ISO text. Calendar work runs on days counted from 1970-01-01, and kEpochShift leads from that
 * count to the one stored. The factories that take calendar or clock parts check them and throw
 * before computing; the functions that read back assume ticks below a full day.
 */
#include "data/table/DateTime.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kestros {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // falls at the very end.
    y -= m <= 2;
    // An era is 400 years. Division cuts toward zero, so negative years are shifted first: -1
    // gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 counts the days before a month: 31 for April,
    // 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same eras and March-based years.
constexpr void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing: day 1460, the leap day closing the fourth year,
    // gives 1459 / 365 = 3 and stays in that year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted to the year before, so they get their year back.
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// Comes to -25569, which makes 1970-01-01 day 25569.
constexpr std::int64_t kEpochShift = daysFromCivil(1899, 12, 30); // 1970-based day of our day 0

} // namespace

bool isValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= last;
}

DateTime DateTime::fromDate(int year, int month, int day) {
    if (!isValidDate(year, month, day))
        throw std::invalid_argument("data inválida");
    return DateTime{static_cast<std::int32_t>(daysFromCivil(year, static_cast<unsigned>(month),
                                                            static_cast<unsigned>(day)) -
                                              kEpochShift),
                    0};
}

DateTime DateTime::fromTime(int hour, int minute, int second, int msec) {
    // 24:00 and a leap second of 60 are refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        throw std::invalid_argument("hora inválida");
    // The largest result, for 23:59:59.999, is 863999990 and fits 32 bits; a millisecond is ten
    // ticks.
    const auto t = (static_cast<std::uint32_t>(hour) * 3600u + static_cast<std::uint32_t>(minute) * 60u +
                    static_cast<std::uint32_t>(second)) *
                       kTicksPerSecond +
                   static_cast<std::uint32_t>(msec) * 10u;
    return DateTime{0, t};
}

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, int msec) {
    DateTime d = fromDate(year, month, day);
    d.ticks = fromTime(hour, minute, second, msec).ticks;
    return d;
}

DateTime DateTime::fromDelphi(double value) {
    // The bound keeps the day number well within 32 bits for the cast below.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        throw std::invalid_argument("data e hora inválidas");
    // The fraction of a negative date-time still counts forward from midnight.
    const double whole = std::trunc(value);
    // For example, -1.25 is day -1 at 06:00: a fraction of 0.25 gives 216000000 ticks.
    double fraction = std::fabs(value - whole);
    auto ticks = static_cast<std::uint32_t>(std::llround(fraction * kTicksPerDay));
    auto days = static_cast<std::int32_t>(whole);
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        days += value < 0 ? -1 : 1;
    }
    return DateTime{days, ticks};
}

void DateTime::toDate(int& year, int& month, int& day) const { civilFromDays(days + kEpochShift, year, month, day); }

void DateTime::toTime(int& hour, int& minute, int& second, int& msec) const {
    // 306005000 ticks are 30600 seconds and 5000 ticks over: 08:30:00 and 500 ms. Anything finer
    // than a millisecond is lost.
    const std::uint32_t secs = ticks / kTicksPerSecond;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>((secs / 60) % 60);
    second = static_cast<int>(secs % 60);
    msec = static_cast<int>((ticks % kTicksPerSecond) / 10);
}

double DateTime::toDelphi() const {
    const double fraction = static_cast<double>(ticks) / kTicksPerDay;
    // Below day 0 the time is subtracted, as fromDelphi reads it: day -1 at 06:00 gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

// The remainder of a negative day is negative, so 7 is added before the last modulo. Day -1 gives
// (-1 + 7 + 6) % 7 = 5, returned as 6, a Friday.
int DateTime::dayOfWeek() const {
    // Day 0 (1899-12-30) was a Saturday.
    const int r = static_cast<int>(((static_cast<std::int64_t>(days) % 7) + 7 + 6) % 7);
    return r + 1;
}

std::string DateTime::isoDate() const {
    int y, m, d;
    toDate(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::string DateTime::isoTime() const {
    int h, n, s, ms;
    // The milliseconds are dropped, so times within one second give the same text.
    toTime(h, n, s, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
    return buf;
}

std::string DateTime::isoDateTime() const { return isoDate() + ' ' + isoTime(); }

} // namespace kestros

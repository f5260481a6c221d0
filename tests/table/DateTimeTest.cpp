/*
 * Pins down how DateTime counts days and times: dates to day numbers and back, weekdays, the
 * refusal of impossible input, and Delphi's floating-point form, where the whole part counts days
 * from 1899-12-30 and the fraction is the time of day.
 */
#include "data/table/DateTime.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

struct CalendarCase {
    int y, m, d;
    std::int32_t days;
    int weekday; // 1 = Sunday
};

class DateTimeCalendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(DateTimeCalendar, RoundTripsAndKnowsTheWeekday) {
    const auto c = GetParam();
    const DateTime dt = DateTime::fromDate(c.y, c.m, c.d);
    EXPECT_EQ(dt.days, c.days);
    int y, m, d;
    dt.toDate(y, m, d);
    EXPECT_EQ(std::tie(y, m, d), std::tie(c.y, c.m, c.d));
    EXPECT_EQ(dt.dayOfWeek(), c.weekday);
}

// Day 0 is a Saturday. 1858-11-17 lies before it and so needs a negative number, and 2000-02-29
// exists because a century year divisible by 400 is a leap year.
INSTANTIATE_TEST_SUITE_P(Days, DateTimeCalendar,
                         ::testing::Values(CalendarCase{1899, 12, 30, 0, 7}, CalendarCase{1900, 1, 1, 2, 2},
                                           CalendarCase{1858, 11, 17, -15018, 4},
                                           CalendarCase{2000, 2, 29, 36585, 3},
                                           CalendarCase{2026, 12, 22, 46378, 3}));

TEST(DateTime, RejectsImpossibleDatesAndTimes) {
    EXPECT_THROW(DateTime::fromDate(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime::fromDate(2024, 13, 1), std::invalid_argument);
    EXPECT_THROW(DateTime::fromTime(24, 0, 0), std::invalid_argument);
}

TEST(DateTime, DelphiValuesCarryTheTimeOfDay) {
    const DateTime noon = DateTime::fromDelphi(2.5);
    EXPECT_EQ(noon.days, 2);
    EXPECT_EQ(noon.isoTime(), "12:00:00");
    // 1900-01-01 is day 2 and 18:00 is three quarters of a day, hence 2.75.
    EXPECT_DOUBLE_EQ(DateTime::fromParts(1900, 1, 1, 18, 0, 0).toDelphi(), 2.75);
    // Just before midnight rounds into the next day, not to an impossible time.
    EXPECT_EQ(DateTime::fromDelphi(3.0 - 1e-12), (DateTime{3, 0}));
}

} // namespace
} // namespace kestros

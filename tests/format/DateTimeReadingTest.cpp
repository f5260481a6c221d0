/*
 * Pins down, with literal texts, how typed dates and times are read under a workstation's order of
 * day, month and year and its separators. The table rows point at shared reading constants, so one
 * loop can try texts under several settings, and a refusal is an expected nullopt compared like
 * any other result. The current year is passed in as a fixed number instead of coming from the
 * clock, so results do not change with the day of the run.
 */
#include "data/format/DateTimeReading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestros::format {
namespace {

const DateTimeReading kBrazil{DateOrder::DayMonthYear, '/', ':'};
// Differs from kBrazil only in the order, so the separators cannot tell the two apart: 01/12/2012
// there and 12/01/2012 here are both 1 December 2012.
const DateTimeReading kUnitedStates{DateOrder::MonthDayYear, '/', ':'};
const DateTimeReading kGermany{DateOrder::DayMonthYear, '.', ':'};
const DateTimeReading kSweden{DateOrder::YearMonthDay, '-', ':'};
// The point separates date parts and time parts alike, so nothing in 08.30 itself marks it as a
// time; the function called decides that.
const DateTimeReading kFinland{DateOrder::DayMonthYear, '.', '.'};
// Rows without a year name this constant in their expected date and follow a change to it, while
// the two-digit rows spell out 2074 and 1975.
constexpr int kThisYear = 2025;

struct ReadCase {
    const char* text;
    // Dereferenced without a check, so every row must point at a reading.
    const DateTimeReading* reading;
    std::optional<DateTime> expected;
};

// A valid start does not save 25/12/2012/1, and 12/25/2012 is not turned round to fit a day-first
// setting.
TEST(ReadDate, FollowsTheWorkstationsOrderAndSeparator) {
    const ReadCase cases[] = {
        {"25/12/2012", &kBrazil, DateTime::fromDate(2012, 12, 25)},
        {"1/2/2012", &kBrazil, DateTime::fromDate(2012, 2, 1)},
        {" 01/12/2012 ", &kBrazil, DateTime::fromDate(2012, 12, 1)},
        {"12/01/2012", &kUnitedStates, DateTime::fromDate(2012, 12, 1)},
        {"25.12.2012", &kGermany, DateTime::fromDate(2012, 12, 25)},
        {"2012-12-25", &kSweden, DateTime::fromDate(2012, 12, 25)},
        {"12-25", &kSweden, DateTime::fromDate(kThisYear, 12, 25)},
        // The year can be left out, or given with two digits.
        {"25/12", &kBrazil, DateTime::fromDate(kThisYear, 12, 25)},
        {"25/12/12", &kBrazil, DateTime::fromDate(2012, 12, 25)},
        {"25/12/74", &kBrazil, DateTime::fromDate(2074, 12, 25)},
        {"25/12/75", &kBrazil, DateTime::fromDate(1975, 12, 25)},
        {"29/02/2024", &kBrazil, DateTime::fromDate(2024, 2, 29)},
        // What is no day of the calendar, or not written the workstation's way.
        {"", &kBrazil, std::nullopt},
        {"   ", &kBrazil, std::nullopt},
        {"31/02/2024", &kBrazil, std::nullopt},
        {"25/13/2012", &kBrazil, std::nullopt},
        {"12/25/2012", &kBrazil, std::nullopt},
        {"25-12-2012", &kBrazil, std::nullopt},
        {"25/12/2012/1", &kBrazil, std::nullopt},
        {"25//2012", &kBrazil, std::nullopt},
        {"25/12/", &kBrazil, std::nullopt},
        {"25", &kBrazil, std::nullopt},
        {"25/12/2012 10:00", &kBrazil, std::nullopt},
        {"ABC", &kBrazil, std::nullopt},
        {"25/12/20123", &kBrazil, std::nullopt},
        {"025/12/2012", &kBrazil, std::nullopt},
        {"-1/12/2012", &kBrazil, std::nullopt},
        {"00/12/2012", &kBrazil, std::nullopt},
        {"01/01/0000", &kBrazil, std::nullopt},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(readDate(c.text, *c.reading, kThisYear), c.expected) << '"' << c.text << '"';
}

// Missing seconds count as zero, and 24:00 is refused because hours end at 23.
TEST(ReadTime, TakesHoursAndMinutesWithOrWithoutSeconds) {
    const ReadCase cases[] = {
        {"08:30", &kBrazil, DateTime::fromTime(8, 30, 0)},
        {"8:30", &kBrazil, DateTime::fromTime(8, 30, 0)},
        {"08:30:15", &kBrazil, DateTime::fromTime(8, 30, 15)},
        {" 23:59:59 ", &kBrazil, DateTime::fromTime(23, 59, 59)},
        {"00:00", &kBrazil, DateTime::fromTime(0, 0, 0)},
        {"08.30", &kFinland, DateTime::fromTime(8, 30, 0)},
        {"", &kBrazil, std::nullopt},
        {"8", &kBrazil, std::nullopt},
        {"24:00", &kBrazil, std::nullopt},
        {"08:60", &kBrazil, std::nullopt},
        {"08:30:60", &kBrazil, std::nullopt},
        {"08.30", &kBrazil, std::nullopt},
        {"08:30:15:01", &kBrazil, std::nullopt},
        {"08:30 PM", &kBrazil, std::nullopt},
        {"123:00", &kBrazil, std::nullopt},
        {"AB:CD", &kBrazil, std::nullopt},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(readTime(c.text, *c.reading), c.expected) << '"' << c.text << '"';
}

TEST(ReadDateAndTime, TakesADateWithAnOptionalTimeOfDay) {
    EXPECT_EQ(readDateAndTime("25/12/2012", kBrazil, kThisYear), DateTime::fromDate(2012, 12, 25));
    EXPECT_EQ(readDateAndTime("25/12/2012 10:15", kBrazil, kThisYear),
              DateTime::fromParts(2012, 12, 25, 10, 15, 0));
    EXPECT_EQ(readDateAndTime(" 25/12/2012   10:15:30 ", kBrazil, kThisYear),
              DateTime::fromParts(2012, 12, 25, 10, 15, 30));
    // A bad time refuses the whole text; the valid date before it is not returned alone.
    EXPECT_EQ(readDateAndTime("25/12/2012 25:00", kBrazil, kThisYear), std::nullopt);
    EXPECT_EQ(readDateAndTime("10:15", kBrazil, kThisYear), std::nullopt);
    EXPECT_EQ(readDateAndTime("", kBrazil, kThisYear), std::nullopt);
}

} // namespace
} // namespace kestros::format

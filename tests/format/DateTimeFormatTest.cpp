/*
 * Checks writing and reading of dates and times by a workstation's patterns. The helpers build a
 * handful of regional formats, and tables of cases then run through one function each. The order
 * and separators are derived from the patterns, the writing functions turn a value into text, and
 * the reading functions return an empty optional for input they refuse. Two-digit years depend on
 * a reference year, which the tables fix at 2024 so that results do not change with the calendar.
 */
#include "data/format/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestros {
namespace {

// Only the two patterns are replaced. The other settings, such as the names of months and days,
// keep their defaults, which are Brazilian.
WorkstationFormat withPatterns(const char* shortDate, const char* longTime = "HH:mm:ss") {
    WorkstationFormat f;
    f.shortDatePattern = shortDate;
    f.longTimePattern = longTime;
    return f;
}

WorkstationFormat english(const char* shortDate, const char* longTime) {
    WorkstationFormat f = withPatterns(shortDate, longTime);
    f.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    f.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    // The lists of days start with Sunday and those of months with January. The position is what
    // ties a name to a date, so the order must be kept.
    f.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    f.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return f;
}

// A default-constructed format is the Brazilian one, and the tests rely on those defaults.
const WorkstationFormat kBrazil;
const WorkstationFormat kUnitedStates = english("M/d/yy", "h:mm:ss AP");
const WorkstationFormat kPlainC = english("d MMM yyyy", "HH:mm:ss");
const WorkstationFormat kGermany = withPatterns("dd.MM.yy");
const WorkstationFormat kCroatia = withPatterns("dd. MM. yyyy.");
const WorkstationFormat kSweden = withPatterns("yyyy-MM-dd");
const WorkstationFormat kFinland = withPatterns("d.M.yyyy", "H.mm.ss");
// Each unit of the time is followed by its own multi-byte sign, so a reader cannot assume one
// separator repeated between the fields.
const WorkstationFormat kJapan = withPatterns("yyyy/MM/dd", "H\xE6\x99\x82mm\xE5\x88\x86ss\xE7\xA7\x92");

struct SettingsCase {
    const char* what;
    WorkstationFormat format;
    DateOrder order;
    const char* dateSeparator;
    const char* timeSeparator;
};

TEST(WorkstationFormat, TakesOrderAndSeparatorsFromItsPatterns) {
    // The separator is what stands between the fields, with blanks around it and quotes removed:
    // ". " gives "." and " 'h' " gives "h". Only when nothing but blanks is there does the blank
    // itself count. Text before the first field, like 'Dia', is not a separator. A pattern without
    // fields falls back to day, month, year with "/" and ":".
    const SettingsCase cases[] = {
        {"Brazil", kBrazil, DateOrder::DayMonthYear, "/", ":"},
        {"United States", kUnitedStates, DateOrder::MonthDayYear, "/", ":"},
        {"names and blanks", kPlainC, DateOrder::DayMonthYear, " ", ":"},
        {"Germany", kGermany, DateOrder::DayMonthYear, ".", ":"},
        {"blanks after the dots", kCroatia, DateOrder::DayMonthYear, ".", ":"},
        {"year first", kSweden, DateOrder::YearMonthDay, "-", ":"},
        {"dotted time", kFinland, DateOrder::DayMonthYear, ".", "."},
        {"quoted text stands", withPatterns("'Dia' dd/MM/yyyy", "HH 'h' mm"), DateOrder::DayMonthYear, "/", "h"},
        {"no fields at all", withPatterns("'hoje'", "'agora'"), DateOrder::DayMonthYear, "/", ":"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format.dateOrder(), c.order) << c.what;
        EXPECT_EQ(c.format.dateSeparator(), c.dateSeparator) << c.what;
        EXPECT_EQ(c.format.timeSeparator(), c.timeSeparator) << c.what;
    }
}

struct WriteCase {
    const char* pattern;
    WorkstationFormat format;
    DateTime value;
    const char* text;
};

TEST(FormatWithPattern, WritesWhatTheWorkstationWrites) {
    // Single digits for day, month, hour, minute and second make missing or unwanted zero padding
    // visible.
    const DateTime morning = DateTime::fromParts(2024, 3, 5, 8, 5, 3, 40); // a Tuesday
    // A lower-case h follows the 12-hour clock when the pattern has a marker, so 0:05 becomes
    // 12:05 and 13:00 becomes 01:00; H stays on 24 hours. The case of the marker sets the case of
    // the output. For 40 milliseconds, z writes the fraction .040 without its last zero, as 04,
    // and zzz writes all three digits. Two quotes give one quote, inside quoted text or outside
    // it.
    const WriteCase cases[] = {
        {"dd/MM/yyyy", kBrazil, morning, "05/03/2024"},
        {"HH:mm:ss", kBrazil, morning, "08:05:03"},
        {"M/d/yy", kUnitedStates, morning, "3/5/24"},
        {"h:mm:ss AP", kUnitedStates, morning, "8:05:03 AM"},
        {"h:mm ap", kUnitedStates, DateTime::fromTime(0, 5, 0), "12:05 am"},
        {"h:mm A", kUnitedStates, DateTime::fromTime(12, 30, 0), "12:30 PM"},
        {"hh:mm a", kUnitedStates, DateTime::fromTime(13, 0, 0), "01:00 pm"},
        {"H:mm", kUnitedStates, DateTime::fromTime(13, 0, 0), "13:00"},
        {"d MMM yyyy", kPlainC, morning, "5 Mar 2024"},
        {"dddd, d 'de' MMMM 'de' yyyy", kBrazil, morning, "terça-feira, 5 de março de 2024"},
        {"ddd MMM", kBrazil, morning, "ter. mar."},
        {"'it''s' yy", kBrazil, morning, "it's 24"},
        {"''yyyy''", kBrazil, morning, "'2024'"},
        {"y yyy yyyyy", kBrazil, morning, "y 24y 2024y"}, // runs split as the workstation splits them
        {"ss.z ss.zzz", kBrazil, morning, "03.04 03.040"},
        {"HH:mm:ss", kBrazil, DateTime::fromDate(2024, 3, 5), "00:00:00"},
        {"H\xE6\x99\x82mm\xE5\x88\x86", kJapan, morning, "8\xE6\x99\x82" "05\xE5\x88\x86"},
        {"dd/MM/yyyy", kBrazil, DateTime{}, "30/12/1899"}, // day zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatWithPattern(c.value, c.pattern, c.format), c.text) << c.pattern;
        // Read once and written again and again, as a report writes a column.
        const DateTimePattern compiled(c.pattern);
        // The leading bar shows that append adds to the text it is given and does not replace it.
        // Appending twice shows that a compiled pattern carries nothing over from one use to the
        // next.
        std::string column = "|";
        compiled.append(column, c.value, c.format);
        compiled.append(column, c.value, c.format);
        EXPECT_EQ(column, "|" + std::string(c.text) + c.text) << c.pattern;
    }
    // These two take the pattern from the format itself: dd.MM.yy for the date here, and h:mm:ss
    // AP for the time below.
    EXPECT_EQ(formatShortDate(morning, kGermany), "05.03.24");
    EXPECT_EQ(formatLongTime(morning, kUnitedStates), "8:05:03 AM");
}

// The order comes from the argument, not from the format. The American format asked for day,
// month, year gives 05/12/2012, and only its separator is used. Two digits for day and month and
// four for the year are written even where the short pattern has fewer, as with Germany.
TEST(NumericDate, TwoDigitDayAndMonthFourDigitYearInTheWorkstationsSeparator) {
    const DateTime day = DateTime::fromDate(2012, 12, 5);
    EXPECT_EQ(numericDate(day, DateOrder::DayMonthYear, kBrazil), "05/12/2012");
    EXPECT_EQ(numericDate(day, DateOrder::DayMonthYear, kGermany), "05.12.2012");
    EXPECT_EQ(numericDate(day, DateOrder::MonthDayYear, kBrazil), "12/05/2012");
    EXPECT_EQ(numericDate(day, DateOrder::YearMonthDay, kSweden), "2012-12-05");
    EXPECT_EQ(numericDate(day, DateOrder::DayMonthYear, kUnitedStates), "05/12/2012");
    // This overload takes the separator itself and writes it unchanged, even when it is longer
    // than one character.
    EXPECT_EQ(numericDate(day, DateOrder::DayMonthYear, "-"), "05-12-2012");
    EXPECT_EQ(numericDate(day, DateOrder::DayMonthYear, ". "), "05. 12. 2012");
}

struct ReadDateCase {
    const char* text;
    WorkstationFormat format;
    // An empty optional means the text must be refused, not read as some nearby date.
    std::optional<DateTime> date;
};

// Returns an optional so that the expected values have the same type as the reader's result and
// can stand beside nullopt in the tables.
std::optional<DateTime> on(int y, int m, int d) { return DateTime::fromDate(y, m, d); }

TEST(ReadDate, ReadsTheWorkstationsOrderAndSeparator) {
    // Impossible days are refused and not carried into the next month: 29/02/2023 does not become
    // 1 March. Day and month take one or two digits, the year two or four. Against 2024 the
    // two-digit years cover 1975 to 2074, so 74 is fifty years ahead and 75 falls back to 1975. A
    // month may be a number, a short name or a full one in either case, but the separators are
    // required. A separator that ends the pattern, as in Croatia, may be left out.
    const ReadDateCase cases[] = {
        {"25/12/2024", kBrazil, on(2024, 12, 25)},
        {"25/12/24", kBrazil, on(2024, 12, 25)},
        {"5/3/2024", kBrazil, on(2024, 3, 5)},
        {" 25 / 12 / 2024 ", kBrazil, on(2024, 12, 25)},
        {"25/12/74", kBrazil, on(2074, 12, 25)}, // within fifty years of 2024
        {"25/12/75", kBrazil, on(1975, 12, 25)},
        {"01/01/00", kBrazil, on(2000, 1, 1)},
        {"29/02/2024", kBrazil, on(2024, 2, 29)},
        {"29/02/2023", kBrazil, std::nullopt},
        {"31/04/2024", kBrazil, std::nullopt},
        {"00/12/2024", kBrazil, std::nullopt},
        {"25-12-2024", kBrazil, std::nullopt}, // not the workstation's separator
        {"25/12", kBrazil, std::nullopt},
        {"25/12/2024/1", kBrazil, std::nullopt},
        {"25/12/2024 10:30", kBrazil, std::nullopt},
        {"025/12/2024", kBrazil, std::nullopt},
        {"25/12/024", kBrazil, std::nullopt},
        {"ABC", kBrazil, std::nullopt},
        {"", kBrazil, std::nullopt},
        {"12/25/2024", kUnitedStates, on(2024, 12, 25)},
        {"25/12/2024", kUnitedStates, std::nullopt},
        {"25.12.2024", kGermany, on(2024, 12, 25)},
        {"25.12.24", kGermany, on(2024, 12, 25)},
        {"25. 12. 2024.", kCroatia, on(2024, 12, 25)},
        {"25.12.2024", kCroatia, on(2024, 12, 25)},
        {"2024-12-25", kSweden, on(2024, 12, 25)},
        {"5 Mar 2024", kPlainC, on(2024, 3, 5)},
        {"5 mar 2024", kPlainC, on(2024, 3, 5)},
        {"5 March 2024", kPlainC, on(2024, 3, 5)},
        {"5 3 2024", kPlainC, on(2024, 3, 5)},
        {"5 Foo 2024", kPlainC, std::nullopt},
        {"5Mar2024", kPlainC, std::nullopt},
        {"5/mar./2024", kBrazil, on(2024, 3, 5)},
    };
    // The explicit 2024 replaces the current year as reference for two-digit years.
    for (const auto& c : cases)
        EXPECT_EQ(readDate(c.text, c.format, 2024), c.date) << '"' << c.text << "\" in " << c.format.shortDatePattern;
}

struct ReadTimeCase {
    const char* text;
    WorkstationFormat format;
    std::optional<DateTime> time;
};

std::optional<DateTime> at(int h, int m, int s) { return DateTime::fromTime(h, m, s); }

TEST(ReadTime, ReadsHoursMinutesAndSecondsWithTheWorkstationsSeparators) {
    // Seconds may be left out and count as 0, minutes may not. With a marker, before or after the
    // time, the hour must be 1 to 12: 12 AM is 0, 12 PM is 12, and 13 PM and 0 AM are refused. A
    // colon is accepted even where the pattern uses dots. The Japanese literal is cut into pieces
    // because a hex escape takes in all hex digits after it, so "\x82" followed directly by 30
    // would be read as one number.
    const ReadTimeCase cases[] = {
        {"08:30", kBrazil, at(8, 30, 0)},
        {"8:30:15", kBrazil, at(8, 30, 15)},
        {" 23 : 59 : 59 ", kBrazil, at(23, 59, 59)},
        {"00:00", kBrazil, at(0, 0, 0)},
        {"24:00", kBrazil, std::nullopt},
        {"08:60", kBrazil, std::nullopt},
        {"08:30:60", kBrazil, std::nullopt},
        {"8", kBrazil, std::nullopt},
        {"08:30:00:00", kBrazil, std::nullopt},
        {"08:", kBrazil, std::nullopt},
        {"008:30", kBrazil, std::nullopt},
        {"ab", kBrazil, std::nullopt},
        {"", kBrazil, std::nullopt},
        {"8:05:03 AM", kUnitedStates, at(8, 5, 3)},
        {"12:00 AM", kUnitedStates, at(0, 0, 0)},
        {"12:30 PM", kUnitedStates, at(12, 30, 0)},
        {"1:00 pm", kUnitedStates, at(13, 0, 0)},
        {"PM 1:00", kUnitedStates, at(13, 0, 0)},
        {"13:00 PM", kUnitedStates, std::nullopt},
        {"0:30 AM", kUnitedStates, std::nullopt},
        {"13:00", kUnitedStates, at(13, 0, 0)}, // without a marker, the 24-hour clock
        {"8.30.15", kFinland, at(8, 30, 15)},
        {"8:30", kFinland, at(8, 30, 0)},
        {"8\xE6\x99\x82" "30\xE5\x88\x86" "15\xE7\xA7\x92", kJapan, at(8, 30, 15)},
        {"8/30", kBrazil, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readTime(c.text, c.format), c.time) << '"' << c.text << "\" in " << c.format.longTimePattern;
}

TEST(ReadDateAndTime, ReadsADateWithAnOptionalTimeOfDay) {
    // The date is required and the time optional, but a time that is present has to be valid, or
    // the whole text is refused. The Croatian case has blanks inside the date as well as before
    // the time, so cutting the text at its first blank would not do.
    const ReadDateCase cases[] = {
        {"25/12/2024", kBrazil, on(2024, 12, 25)},
        {"25/12/2024 10:15", kBrazil, DateTime::fromParts(2024, 12, 25, 10, 15, 0)},
        {" 25/12/2024   10:15:30 ", kBrazil, DateTime::fromParts(2024, 12, 25, 10, 15, 30)},
        {"25. 12. 2024. 8:30", kCroatia, DateTime::fromParts(2024, 12, 25, 8, 30, 0)},
        {"12/25/2024 1:00 PM", kUnitedStates, DateTime::fromParts(2024, 12, 25, 13, 0, 0)},
        {"25/12/2024 25:00", kBrazil, std::nullopt},
        {"25/12/2024 10:15 X", kBrazil, std::nullopt},
        {"10:15", kBrazil, std::nullopt},
        {"", kBrazil, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readDateAndTime(c.text, c.format, 2024), c.date) << '"' << c.text << '"';
}

TEST(ReadDate, WithoutAYearGivenTakesTheWorkstationsClock) {
    // Four digits need no clock; two digits land within fifty years of now.
    EXPECT_EQ(readDate("25/12/2024", kBrazil), on(2024, 12, 25));
    // Without a reference year the result depends on the day the test runs. By the window seen in
    // the table above, 00 means 2000 for clock years from 1950 to 2049.
    const auto recent = readDate("01/01/00", kBrazil);
    // ASSERT and not EXPECT, because the test must stop before an empty optional is dereferenced
    // below.
    ASSERT_TRUE(recent);
    int y = 0, m = 0, d = 0;
    recent->toDate(y, m, d);
    EXPECT_EQ(y, 2000);
}

} // namespace
} // namespace kestros

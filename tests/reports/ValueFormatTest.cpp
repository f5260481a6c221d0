// How values print: the display formats of text objects, and what a field
// without one looks like, on a Brazilian workstation unless a case says other.
#include "reports/engine/ValueWriter.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace kestros;
using namespace kestros::reports;

namespace {

// Sends one value at a time through a ValueWriter and compares the text it appends. The small
// builders make a cell of one kind and fill the member that kind uses. A case can give a format
// for the object, a pattern for the field and a workstation; the object's format goes first, then
// the field's pattern, then the workstation's defaults. A format that doesn't suit the value must
// not lose it: the value prints as if it had none.
CellValue number(double v) {
    CellValue c;
    c.kind = CellKind::Number;
    c.number = v;
    return c;
}
CellValue whole(std::int64_t v) {
    CellValue c;
    c.kind = CellKind::Integer;
    c.integer = v;
    return c;
}
// Dates, times and both together share one member, so the kind decides what is printed.
CellValue moment(CellKind kind, DateTime v) {
    CellValue c;
    c.kind = kind;
    c.dateTime = v;
    return c;
}
CellValue text(std::string_view v) {
    CellValue c;
    c.kind = CellKind::Text;
    c.text = v;
    return c;
}

// A separator left at '\\0' means the workstation's own is used; one that is given replaces it, as
// in 1,234.56 on a Brazilian workstation.
DisplayFormat numberFormat(const char* pattern, char decimal = '\0', char thousands = '\0') {
    return DisplayFormat{FormatKind::Number, pattern, decimal, thousands};
}
DisplayFormat dateFormat(const char* pattern) { return DisplayFormat{FormatKind::DateTime, pattern, '\0', '\0'}; }

// The thousands separator comes first and the decimal one second, giving 1,234.56. The date
// pattern sets dashes, so a date without a format prints as 05-03-2024.
WorkstationFormat american() {
    WorkstationFormat f;
    f.numbers = NumberSeparators(",", ".");
    f.shortDatePattern = "dd-MM-yyyy";
    return f;
}

struct Case {
    const char* name;
    DisplayFormat format;
    // The pattern the field brings along. It counts when the object has no format: with both
    // present, "%.1f" gives 1234,6 and not 1.234,56.
    std::string fieldFormat;
    CellValue value;
    const char* expected;
    // Left out by most cases, which then get the default workstation.
    WorkstationFormat formats = {};
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ValueFormatTest : public ::testing::TestWithParam<Case> {};

TEST_P(ValueFormatTest, Prints) {
    const Case& c = GetParam();
    // Starts with a character in place, so a writer that replaced the string instead of appending
    // to it would fail. For a null cell just this "x" must remain.
    std::string out = "x";
    ValueWriter(c.format, c.fieldFormat, std::make_shared<const WorkstationPatterns>(c.formats)).append(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.expected);
}

// A date at midnight. Printed as a date with time it shows the day alone, without 00:00:00.
const DateTime kDay = DateTime::fromDate(2024, 3, 5);
// Single-digit hour and minute show the padding: 08:09:10 by default, but 8:09 under "h:mm", where
// mm after an hour means minutes and not the month.
const DateTime kMoment = DateTime::fromParts(2024, 3, 5, 8, 9, 10);

// Precision depends on the letter: two decimals in "%2.2n", three significant digits in "%.3e",
// and at least three digits besides the sign in "%.3d", so -7 gives -007. A width of 9 adds one
// blank to the eight characters of 1.234,50. A value that rounds to zero drops its minus sign, so
// -0.004 prints 0,00. Under a date format a number counts as a day number, 45356 being 5 March
// 2024, while 1e300 is beyond any date and prints as a number.
INSTANTIATE_TEST_SUITE_P(
    Formats, ValueFormatTest,
    ::testing::Values(
        Case{"GroupedTwoDecimals", numberFormat("%2.2n"), "", number(1234.56), "1.234,56"},
        Case{"GroupedMillions", numberFormat("%2.2n"), "", number(-1234567.891), "-1.234.567,89"},
        Case{"GroupedZero", numberFormat("%2.2n"), "", number(0), "0,00"},
        Case{"RoundsHalfUpAsTyped", numberFormat("%2.2n"), "", number(2.675), "2,68"},
        Case{"NoNegativeZero", numberFormat("%2.2n"), "", number(-0.004), "0,00"},
        Case{"WholeUnderNumberFormat", numberFormat("%2.2n"), "", whole(1234), "1.234,00"},
        Case{"FixedHasNoGrouping", numberFormat("%2.2f"), "", number(1234.5), "1234,50"},
        Case{"NoDecimals", numberFormat("%.0n"), "", number(1234.5), "1.235"},
        Case{"Money", numberFormat("%m"), "", number(99.9), "99,90"},
        Case{"WholeRounded", numberFormat("%d"), "", number(12.6), "13"},
        Case{"WholePadded", numberFormat("%5d"), "", whole(7), "    7"},
        Case{"WholeZeroPadded", numberFormat("%.3d"), "", whole(-7), "-007"},
        Case{"WidthPadsLeft", numberFormat("%9.2n"), "", number(1234.5), " 1.234,50"},
        Case{"WidthPadsRight", numberFormat("%-9.2n"), "", number(1234.5), "1.234,50 "},
        Case{"General", numberFormat("%g"), "", number(0.5), "0,5"},
        Case{"Scientific", numberFormat("%.3e"), "", number(1234.5), "1,23E+03"},
        Case{"Pattern", numberFormat("#,##0.00"), "", number(1234.5), "1.234,50"},
        Case{"ObjectSeparators", numberFormat("%2.2n", '.', ','), "", number(1234.56), "1,234.56"},
        Case{"AmericanWorkstation", numberFormat("%2.2n"), "", number(1234.56), "1,234.56", american()},
        Case{"NotANumberFormat", numberFormat("%2.2q"), "", number(1234.5), "1234,5"},
        Case{"TextUnderNumberFormat", numberFormat("%2.2n"), "", text("0,00 / 1,00"), "0,00 / 1,00"},
        Case{"NullIsNothing", numberFormat("%2.2n"), "", CellValue{}, ""},
        Case{"WholeWithoutFormat", {}, "", whole(1001), "1001"},
        Case{"NumberWithoutFormat", {}, "", number(1234.5), "1234,5"},
        Case{"NegativeZeroWithoutFormat", {}, "", number(-0.0), "0"},
        Case{"NumberByFieldPattern", {}, "#,###,###,##0.00", number(1234.5), "1.234,50"},
        Case{"ObjectFormatWinsOverField", numberFormat("%.1f"), "#,###,###,##0.00", number(1234.56), "1234,6"},
        Case{"DateWithoutFormat", {}, "", moment(CellKind::Date, kDay), "05/03/2024"},
        Case{"DateWorkstationSeparator", {}, "", moment(CellKind::Date, kDay), "05-03-2024", american()},
        Case{"DatePattern", dateFormat("yyyy-mm-dd"), "", moment(CellKind::Date, kDay), "2024-03-05"},
        Case{"DateMonthName", dateFormat("d \"de\" mmmm \"de\" yyyy"), "", moment(CellKind::Date, kDay),
             "5 de março de 2024"},
        // Day and month names are the workstation's, as the grid writes them.
        Case{"DateShortNames", dateFormat("ddd dd/mmm/yy"), "", moment(CellKind::Date, kDay), "ter. 05/mar./24"},
        Case{"TimeWithoutFormat", {}, "", moment(CellKind::Time, kMoment.timeOnly()), "08:09:10"},
        Case{"TimeMinutesAfterHour", dateFormat("h:mm"), "", moment(CellKind::Time, kMoment.timeOnly()), "8:09"},
        Case{"DateTimeWithoutFormat", {}, "", moment(CellKind::DateTime, kMoment), "05/03/2024 08:09:10"},
        Case{"DateTimeAtMidnight", {}, "", moment(CellKind::DateTime, kDay), "05/03/2024"},
        Case{"NumberUnderDateFormat", dateFormat("dd/mm/yyyy"), "", number(45356), "05/03/2024"},
        Case{"HugeNumberUnderDateFormat", dateFormat("dd/mm/yyyy"), "", number(1e300), "1e+300"}),
    kestros::test::CaseName());

} // namespace

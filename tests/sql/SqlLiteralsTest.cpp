/*
 * Pins the exact text that the SQL literal writers produce for strings, dates, times, numbers and
 * bytes. Each case holds a callable that one parameterised test runs and compares with the
 * expected text; infinities and NaN are tested apart, since they throw.
 */
#include "data/sql/SqlLiterals.h"
#include "data/table/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kestros::sql {
namespace {

struct LiteralCase {
    const char* what;
    // Deferred until the test body, so an exception counts against its own case and not against
    // the program's start-up.
    std::function<std::string()> write;
    const char* text;
};

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, ReadTheSameWhateverTheWorkstation) { EXPECT_EQ(GetParam().write(), GetParam().text) << GetParam().what; }

// The 999 milliseconds tell cutting from rounding: a rounded time would read 23:59:59, and the
// expected one is 23:59:58.
const DateTime kNewYearsEve = DateTime::fromParts(2024, 12, 31, 23, 59, 58, 999);
const DateTime kMarch5 = DateTime::fromDate(2008, 3, 5);

LiteralCase decimal(double value, const char* text) {
    // The value is captured by copy, because the parameter is gone by the time the test calls the
    // lambda.
    return LiteralCase{"four decimals", [value] { return decimalPoint(value); }, text};
}

// Rounding works on the number as typed, not on its binary form: 2.675 is stored slightly below
// itself, so rounding the stored value to two places would give 2.67, yet 2.68 is expected. A
// negative that rounds to nothing loses its sign. The byte string is given its length and shows a
// quote as 27, with no doubling.
INSTANTIATE_TEST_SUITE_P(
    Cases, Literals,
    ::testing::Values(
        LiteralCase{"plain text", [] { return quoted("JOAO"); }, "'JOAO'"},
        LiteralCase{"inner quotes doubled", [] { return quoted("O'Brien's"); }, "'O''Brien''s'"},
        LiteralCase{"a quote that would end the literal", [] { return quoted("x' or '1'='1"); },
                    "'x'' or ''1''=''1'"},
        LiteralCase{"empty text", [] { return quoted(""); }, "''"},
        LiteralCase{"accents kept", [] { return quoted("Ação"); }, "'Ação'"},
        LiteralCase{"date, month first", [] { return dateLiteral(kMarch5); }, "'03/05/2008'"},
        LiteralCase{"a time of day is dropped", [] { return dateLiteral(kNewYearsEve); }, "'12/31/2024'"},
        LiteralCase{"date text without quotes", [] { return dateText(kMarch5); }, "03/05/2008"},
        LiteralCase{"date with another separator", [] { return dateText(kMarch5, "-"); }, "03-05-2008"},
        LiteralCase{"year of four digits", [] { return dateText(DateTime::fromDate(987, 1, 2)); }, "01/02/0987"},
        LiteralCase{"time of day", [] { return timeLiteral(DateTime::fromTime(8, 5, 9)); }, "'08:05:09'"},
        LiteralCase{"milliseconds dropped", [] { return timeLiteral(kNewYearsEve); }, "'23:59:58'"},
        LiteralCase{"time with another separator", [] { return timeText(DateTime::fromTime(8, 30, 0), "."); },
                    "08.30.00"},
        decimal(1234.5, "1234.5000"), decimal(-0.125, "-0.1250"), decimal(2.0 / 3.0, "0.6667"),
        decimal(0.0, "0.0000"), decimal(-0.0, "0.0000"),
        decimal(1e6, "1000000.0000"),   // never a thousands separator
        decimal(2.00005, "2.0001"),     // half away from zero on the typed value
        decimal(-2.00005, "-2.0001"), decimal(0.99995, "1.0000"), decimal(9999.99999, "10000.0000"),
        decimal(-0.00004, "0.0000"), decimal(1e-9, "0.0000"), decimal(123456789012.34567, "123456789012.3457"),
        decimal(1e20, "100000000000000000000.0000"),
        LiteralCase{"two decimals", [] { return decimalPoint(2.675, 2); }, "2.68"},
        LiteralCase{"no decimals, no point", [] { return decimalPoint(-1234.5, 0); }, "-1235"},
        LiteralCase{"rounding up to a new digit", [] { return decimalPoint(99.96, 1); }, "100.0"},
        LiteralCase{"bytes as hexadecimal", [] { return bytesLiteral(std::string("a'\x01\xff", 4)); }, "X'612701FF'"}),
    [](const ::testing::TestParamInfo<LiteralCase>& param) { return "case" + std::to_string(param.index); });

// None of these has a decimal form, so the contract is an exception and not a text.
TEST(DecimalPointFailures, InfinitiesAndNaNCannotBeWritten) {
    EXPECT_THROW(decimalPoint(std::numeric_limits<double>::infinity()), ConversionError);
    EXPECT_THROW(decimalPoint(-std::numeric_limits<double>::infinity()), ConversionError);
    EXPECT_THROW(decimalPoint(std::nan("")), ConversionError);
}

} // namespace
} // namespace kestros::sql

/*
 * Checks that numbers are written and read with the same pair of group and decimal separators. Raw
 * workstation settings are first settled into such a pair by workstationSeparators, and the pair
 * then drives both formatBalance and readNumber, which lets one table test the round trip. Number
 * patterns take another path: parsing yields a count of decimals and a grouping flag, which the
 * tests hand to formatNumber.
 */
#include "data/format/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestros {
namespace {

struct MoneyCase {
    double value;
    NumberSeparators sep;
    const char* expected;
};

// The double nearest 2.675 lies slightly below it, so rounding the binary value would give 2,67
// instead of the expected 2,68. Rounding must also come before grouping: 999999.999 carries into a
// seventh digit and needs a second group separator.
TEST(BalanceFormat, WritesTheMoneyPattern) {
    const NumberSeparators br{'.', ','};
    const NumberSeparators us{',', '.'};
    const MoneyCase cases[] = {
        {1234567.891, br, "1.234.567,89"},
        {-12.5, br, "-12,50"},
        {0.0, br, "0,00"},
        {0.004, br, "0,00"},
        {-0.004, br, "0,00"}, // rounds to zero: no minus sign
        {-0.005, br, "-0,01"},
        {2.675, br, "2,68"},  // half away from zero on the decimal digits
        {999.995, br, "1.000,00"},
        {999999.999, br, "1.000.000,00"},
        {100, br, "100,00"},
        {1000, br, "1.000,00"},
        {-1234567890123.4, br, "-1.234.567.890.123,40"},
        {15300, br, "15.300,00"},
        {-2150.75, br, "-2.150,75"},
        {1234567.891, us, "1,234,567.89"},
        {1234567.891, NumberSeparators{'\0', ','}, "1234567,89"},
        {std::numeric_limits<double>::quiet_NaN(), br, "NAN"},
        {-std::numeric_limits<double>::infinity(), br, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatBalance(c.value, c.sep), c.expected) << c.value;
}

TEST(BalanceFormat, OtherPatternsGiveTheirDecimalsAndGrouping) {
    const NumberSeparators br{'.', ','};
    const auto money = parseNumberPattern("#,###,###,##0.00");
    // Stops the test on a refused pattern, because the next line dereferences the result.
    ASSERT_TRUE(money);
    EXPECT_EQ(formatNumber(-1234.5, money->decimals, money->grouped, br), "-1.234,50");
    const auto plain = parseNumberPattern("0.000");
    ASSERT_TRUE(plain);
    EXPECT_EQ(formatNumber(1234.5, plain->decimals, plain->grouped, br), "1234,500");
    const auto whole = parseNumberPattern("#,##0");
    ASSERT_TRUE(whole);
    // With no decimals the half rounds up into the units and no decimal separator is written.
    EXPECT_EQ(formatNumber(1234567.5, whole->decimals, whole->grouped, br), "1.234.568");
    EXPECT_FALSE(parseNumberPattern(""));
    EXPECT_FALSE(parseNumberPattern("dd/mm/yyyy"));
}

// The one rule that turns a workstation's settings into separators, with the
// money figure each setting writes and a typed amount it reads back.
struct SeparatorCase {
    const char* what;
    const char* group;
    const char* decimal;
    // Wins over a group separator that is set: a comma with this flag settles to an empty group.
    bool groupOmitted;
    // On a clash the decimal separator stays and the group gives way: to a point beside a decimal
    // comma, to a comma beside a decimal point, and to nothing beside any other decimal.
    NumberSeparators settled;
    const char* money; // 1234567.891
};

TEST(WorkstationSeparators, OneRuleForEveryFigure) {
    // Some literals are split after a byte escape because a hexadecimal escape takes in every hex
    // digit that follows, here the 89 of the amount.
    const SeparatorCase cases[] = {
        {"Brazil", ".", ",", false, {".", ","}, "1.234.567,89"},
        {"United States", ",", ".", false, {",", "."}, "1,234,567.89"},
        {"grouping left out", ",", ".", true, {"", "."}, "1234567.89"},
        {"no group separator at all", "", ",", false, {"", ","}, "1234567,89"},
        {"group equal to a decimal comma", ",", ",", false, {".", ","}, "1.234.567,89"},
        {"group equal to a decimal point", ".", ".", false, {",", "."}, "1,234,567.89"},
        {"group equal to another decimal", "\xE2\x80\x99", "\xE2\x80\x99", false, {"", "\xE2\x80\x99"},
         "1234567\xE2\x80\x99" "89"},
        {"omitted and clashing", ".", ".", true, {"", "."}, "1234567.89"},
        {"narrow no-break space", "\xE2\x80\xAF", ",", false, {"\xE2\x80\xAF", ","},
         "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567,89"},
        {"apostrophe of several bytes", "\xE2\x80\x99", ".", false, {"\xE2\x80\x99", "."},
         "1\xE2\x80\x99" "234\xE2\x80\x99" "567.89"},
        {"no decimal separator", ",", "", false, {",", "."}, "1,234,567.89"},
    };
    for (const auto& c : cases) {
        const NumberSeparators sep = workstationSeparators(c.group, c.decimal, c.groupOmitted);
        EXPECT_EQ(sep, c.settled) << c.what;
        // The third decimal is lost in this text, so the reading below expects 1234567.89.
        EXPECT_EQ(formatBalance(1234567.891, sep), c.money) << c.what;
        // What a workstation writes, it reads back.
        EXPECT_EQ(readNumber(c.money, sep), 1234567.89) << c.what;
        EXPECT_NE(sep.thousands, sep.decimal) << c.what;
    }
}

TEST(PlainNumber, FifteenDigitsNoGroupingTheWorkstationsDecimal) {
    const NumberSeparators br{'.', ','};
    EXPECT_EQ(formatPlainNumber(1234.5, br), "1234,5");
    EXPECT_EQ(formatPlainNumber(-0.25, br), "-0,25");
    EXPECT_EQ(formatPlainNumber(-0.0, br), "0");
    EXPECT_EQ(formatPlainNumber(1e20, br), "1e+20");
    // The sum is slightly above 0.3 in binary, and fifteen significant digits hide the difference.
    EXPECT_EQ(formatPlainNumber(0.1 + 0.2, br), "0,3");
    EXPECT_EQ(formatPlainNumber(std::numeric_limits<double>::quiet_NaN(), br), "NAN");
}

struct ReadCase {
    const char* text;
    NumberSeparators sep;
    std::optional<double> number;
    // Empty as soon as a decimal separator is typed, even for a whole value such as 0,00 or 12,
    // with nothing after it.
    std::optional<std::int64_t> integer;
};

// Grouping may be left out altogether, but once used it must be exact: one to three digits first,
// then groups of three.
TEST(ReadNumber, TakesWhatTheWorkstationWritesAndNothingElse) {
    const NumberSeparators br{'.', ','};
    const NumberSeparators us{',', '.'};
    const NumberSeparators none{'\0', ','};
    const NumberSeparators fr{"\xE2\x80\xAF", ","};
    const ReadCase cases[] = {
        {"0,00", br, 0.0, std::nullopt},
        {"1.234,56", br, 1234.56, std::nullopt},
        {"1234,56", br, 1234.56, std::nullopt},
        {"  -12,5 ", br, -12.5, std::nullopt},
        {"+7", br, 7.0, 7},
        {"1.234", br, 1234.0, 1234},
        {",5", br, 0.5, std::nullopt},
        {"12,", br, 12.0, std::nullopt},
        {"12.5", br, std::nullopt, std::nullopt},    // the point groups here: no number
        {"1.23.456", br, std::nullopt, std::nullopt},
        {"1234.567", br, std::nullopt, std::nullopt}, // a first group of four digits
        {".123", br, std::nullopt, std::nullopt},
        {"1,2,3", br, std::nullopt, std::nullopt},
        {"1,234.5", us, 1234.5, std::nullopt},
        {"1.5e3", us, std::nullopt, std::nullopt},
        {"12 a", br, std::nullopt, std::nullopt},
        {"", br, std::nullopt, std::nullopt},
        {"-", br, std::nullopt, std::nullopt},
        {",", br, std::nullopt, std::nullopt},
        {"1.234", none, std::nullopt, std::nullopt}, // no grouping: a point is just a letter
        {"1 234,5", fr, 1234.5, std::nullopt},       // a typed blank for the narrow one
        {"1\xE2\x80\xAF" "234", fr, 1234.0, 1234},
        {"9223372036854775807", none, 9223372036854775807.0, 9223372036854775807},
        {"9223372036854775808", none, 9223372036854775808.0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readNumber(c.text, c.sep), c.number) << '"' << c.text << '"';
        // The last two rows need this second check: as doubles both numbers are 2 to the 63rd, and
        // only the integer reading shows that the larger one does not fit.
        EXPECT_EQ(readInteger(c.text, c.sep), c.integer) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace kestros

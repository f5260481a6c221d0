#include "ledger/BalanceFormat.h"
#include "ledger/FixedWidth.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestros {
namespace {

struct PadCase {
    const char* text;
    char fill;
    char side;
    std::size_t width;
    const char* expected;
};

TEST(FixedWidth, PadsInFrontOrBehindAndCutsToTheWidth) {
    const PadCase cases[] = {
        {"7", '0', 'A', 4, "0007"},
        {"1234", '0', 'A', 4, "1234"},
        {"12345", '0', 'A', 4, "1234"},
        {"AB", '.', 'D', 5, "AB..."},
        {"ABCDEF", '.', 'D', 3, "ABC"},
        {"AB", '0', 'X', 4, "AB"},     // an unknown side pads nothing
        {"ABCDE", '0', 'X', 2, "AB"},  // ... but still cuts
        {"", '0', 'A', 3, "000"},
        {"ABC", '0', 'A', 0, ""},
        {"SÃO", '*', 'D', 5, "SÃO**"}, // counted in characters, not bytes
        {"JOÃOZINHO", '*', 'D', 4, "JOÃO"},
        {"ÇÃ", '-', 'A', 3, "-ÇÃ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(padFixed(c.text, c.fill, c.side, c.width), c.expected)
            << '"' << c.text << "\" " << c.side << c.width;
}

struct MoneyCase {
    double value;
    NumberSeparators sep;
    const char* expected;
};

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
    ASSERT_TRUE(money);
    EXPECT_EQ(formatNumber(-1234.5, money->decimals, money->grouped, br), "-1.234,50");
    const auto plain = parseNumberPattern("0.000");
    ASSERT_TRUE(plain);
    EXPECT_EQ(formatNumber(1234.5, plain->decimals, plain->grouped, br), "1234,500");
    const auto whole = parseNumberPattern("#,##0");
    ASSERT_TRUE(whole);
    EXPECT_EQ(formatNumber(1234567.5, whole->decimals, whole->grouped, br), "1.234.568");
    EXPECT_FALSE(parseNumberPattern(""));
    EXPECT_FALSE(parseNumberPattern("dd/mm/yyyy"));
}

} // namespace
} // namespace kestros

/*
 * Fixes which texts parseIniInteger takes as a 32-bit integer: an optional sign, an optional $ or
 * 0x prefix, then digits and nothing else. One parameterised test runs over two tables, the first
 * with the expected numbers and the second expecting nullopt. Blanks are refused here, because the
 * text reaches the parser directly and not through a loaded file.
 */
#include "data/platform/IniFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

namespace kestros {
namespace {

struct IntegerCase {
    std::string_view text;
    std::optional<std::int32_t> expected;
};

std::ostream& operator<<(std::ostream& os, const IntegerCase& c) {
    return os << '"' << c.text << '"';
}

class IniInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniInteger, ReadsOnlyWholeIntegers) {
    EXPECT_EQ(parseIniInteger(GetParam().text), GetParam().expected);
}

// The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Accepted, IniInteger,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"42", 42}, IntegerCase{"-7", -7}, IntegerCase{"+5", 5},
                      IntegerCase{"007", 7}, IntegerCase{"0x1F90", 8080}, IntegerCase{"0X1f90", 8080},
                      IntegerCase{"$10", 16}, IntegerCase{"-$10", -16}, IntegerCase{"+$ff", 255},
                      IntegerCase{"-0x10", -16}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"$7FFFFFFF", 2147483647},
                      IntegerCase{"-$80000000", -2147483647 - 1}));

// Hexadecimal is a magnitude, not a bit pattern: $80000000 is 2147483648 and too large, though
// -$80000000 is accepted as the minimum. The sign must precede the prefix, so $-10 fails.
INSTANTIATE_TEST_SUITE_P(
    Rejected, IniInteger,
    ::testing::Values(IntegerCase{"", std::nullopt}, IntegerCase{"True", std::nullopt},
                      IntegerCase{"12abc", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                      IntegerCase{"-", std::nullopt}, IntegerCase{"+", std::nullopt}, IntegerCase{"$", std::nullopt},
                      IntegerCase{"0x", std::nullopt}, IntegerCase{"$G", std::nullopt},
                      IntegerCase{"$-10", std::nullopt}, IntegerCase{"--1", std::nullopt},
                      IntegerCase{" 12", std::nullopt}, IntegerCase{"1 2", std::nullopt},
                      IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"$80000000", std::nullopt}, IntegerCase{"0x100000000", std::nullopt},
                      IntegerCase{"99999999999999999999999", std::nullopt}));

} // namespace
} // namespace kestros

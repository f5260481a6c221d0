/*
 * Pins down how formatDecimalPoint writes a double: four decimals after a point, rounded on the
 * decimal value as typed, and ConversionError for a value that has no decimal form. A table of
 * value and text pairs feeds one parameterised test, and the refused values have a test of their
 * own.
 */
#include "data/remote/DecimalFormat.h"
#include "data/table/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestros {
namespace {

struct DecimalCase {
    double value;
    const char* text;
};

class DecimalPoint : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalPoint, FourDecimalsAndAPointWhateverTheValue) {
    EXPECT_EQ(formatDecimalPoint(GetParam().value), GetParam().text);
}

// Rounding has to carry through every digit: 0.99995 gives 1.0000 and 9999.99999 gives 10000.0000.
// A negative value that rounds to zero loses its sign, as -0.00004 shows.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalPoint,
    ::testing::Values(DecimalCase{1234.5, "1234.5000"}, DecimalCase{-0.125, "-0.1250"},
                      DecimalCase{2.0 / 3.0, "0.6667"}, DecimalCase{0.0, "0.0000"}, DecimalCase{-0.0, "0.0000"},
                      DecimalCase{1e6, "1000000.0000"},   // never a thousands separator
                      DecimalCase{2.00005, "2.0001"},     // half away from zero on the typed value
                      DecimalCase{-2.00005, "-2.0001"}, DecimalCase{0.99995, "1.0000"},
                      DecimalCase{9999.99999, "10000.0000"}, DecimalCase{-0.00004, "0.0000"},
                      DecimalCase{1e-9, "0.0000"}, DecimalCase{123456789012.34567, "123456789012.3457"},
                      DecimalCase{1e20, "100000000000000000000.0000"}));

TEST(DecimalPointFailures, InfinitiesAndNaNCannotBeWritten) {
    EXPECT_THROW(formatDecimalPoint(std::numeric_limits<double>::infinity()), ConversionError);
    EXPECT_THROW(formatDecimalPoint(-std::numeric_limits<double>::infinity()), ConversionError);
    EXPECT_THROW(formatDecimalPoint(std::nan("")), ConversionError);
}

} // namespace
} // namespace kestros

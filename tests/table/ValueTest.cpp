/*
 * Checks how Value turns text into dates and numbers: blanks around the text are accepted,
 * malformed or out-of-range text is refused with ConversionError, and a null Value reads as an
 * empty string or 0.
 */
#include "data/table/Errors.h"
#include "data/table/Value.h"

#include <gtest/gtest.h>

#include <optional>

namespace kestros {
namespace {

struct TextDateCase {
    const char* text;
    std::optional<DateTime> expected; // nullopt: refused
};

class TextAsDateTime : public ::testing::TestWithParam<TextDateCase> {};

TEST_P(TextAsDateTime, ReadsIsoFormOnlyAndRefusesTheRestAsAConversionError) {
    const auto c = GetParam();
    if (c.expected)
        EXPECT_EQ(Value(c.text).asDateTime(), *c.expected);
    else
        EXPECT_THROW(Value(c.text).asDateTime(), ConversionError);
}

// Missing seconds count as 0. 2024-02-30 has the right form but is no date, hour 24 is out of
// range, and a two-digit year is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextAsDateTime,
    ::testing::Values(TextDateCase{"2024-03-05", DateTime::fromDate(2024, 3, 5)},
                      TextDateCase{" 2024-03-05 08:30 ", DateTime::fromParts(2024, 3, 5, 8, 30, 0)},
                      TextDateCase{"2024-03-05 23:59:59", DateTime::fromParts(2024, 3, 5, 23, 59, 59)},
                      TextDateCase{"2024-02-30", std::nullopt}, TextDateCase{"2024-03-05 24:00", std::nullopt},
                      // Signs and stray separators were once read as numbers and escaped as the
                      // wrong kind of error.
                      TextDateCase{"2024-04-01-9:00", std::nullopt}, TextDateCase{"2024-04-01 -9:00", std::nullopt},
                      TextDateCase{"24-03-05", std::nullopt}, TextDateCase{"", std::nullopt}));

TEST(Value, NumbersFromTextAreStrict) {
    EXPECT_EQ(Value(" 42 ").asInteger(), 42);
    EXPECT_EQ(Value("+7").asInt64(), 7);
    EXPECT_DOUBLE_EQ(Value("-0.125").asDouble(), -0.125);
    // The whole text must be a number: 12abc is not read as 12, nor 1,5 as 1.
    EXPECT_THROW(Value("12abc").asInteger(), ConversionError);
    EXPECT_THROW(Value("1,5").asDouble(), ConversionError);
    // Above 2147483647, the largest 32-bit integer, so it is refused instead of wrapping round.
    EXPECT_THROW(Value("3000000000").asInteger(), ConversionError);
    EXPECT_EQ(Value().asString(), "");
    EXPECT_EQ(Value().asInteger(), 0);
}

} // namespace
} // namespace kestros

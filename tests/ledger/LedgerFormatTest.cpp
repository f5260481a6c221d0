/*
 * Runs padFixed over a table of inputs and compares each result with the literal beside it; a new
 * case is one more row.
 */
#include "ledger/FixedWidth.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

struct PadCase {
    const char* text;
    char fill;
    // 'A' puts the fill in front and 'D' behind; text that is too long keeps its beginning, so
    // "12345" at width 4 becomes "1234".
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

} // namespace
} // namespace kestros

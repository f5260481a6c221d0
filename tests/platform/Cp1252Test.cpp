/*
 * Checks the conversions between Windows-1252 and UTF-8 in both directions, together with the
 * strict UTF-8 validator. Three parameterised suites run tables of byte strings through
 * cp1252ToUtf8, utf8ToCp1252 and isValidUtf8, while two plain tests cover the full byte range and
 * a chosen replacement character. The row type of each table has a stream operator built on
 * escaped(), so a failing case is printed as hex escapes and not as raw bytes.
 */
#include "data/platform/Cp1252.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace kestros {
namespace {

// Bytes above ASCII as \xNN, so a failing case names its input legibly.
std::string escaped(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        // Where char is signed, 0xE7 is negative and would reach %02X as FFFFFFE7; the cast keeps
        // it at two digits.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            // Backslash, x, two hex digits and the closing NUL fill exactly five.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out + '"';
}

// Views built from literals end at the first NUL, so no row can hold that byte;
// EveryByteSurvivesTheRoundTrip covers it.
struct Pair {
    std::string_view cp1252;
    std::string_view utf8;
};

std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return os << escaped(p.cp1252) << " <-> " << escaped(p.utf8);
}

class Cp1252RoundTrip : public ::testing::TestWithParam<Pair> {};

TEST_P(Cp1252RoundTrip, ConvertsBothWays) {
    EXPECT_EQ(cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
    EXPECT_EQ(utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252RoundTrip,
    ::testing::Values(Pair{"plain ascii", "plain ascii"}, Pair{"\x80", "\xE2\x82\xAC"},
                      Pair{"\xE7\xE3\xE9", "\xC3\xA7\xC3\xA3\xC3\xA9"},                         // ç ã é
                      Pair{"Pre\xE7o: \x80 10", "Pre\xC3\xA7o: \xE2\x82\xAC 10"},
                      Pair{"\x8A\x9A\x9F\x8C\x9C", "\xC5\xA0\xC5\xA1\xC5\xB8\xC5\x92\xC5\x93"}, // Š š Ÿ Œ œ
                      Pair{"\x93\x94\x96\x97\x99", "\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94\xE2\x84\xA2"},
                      Pair{"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // the five holes
                      Pair{"\xA0\xFF", "\xC2\xA0\xC3\xBF"}));

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    // Nothing may be lost even for the five unassigned bytes: 0x81 travels as U+0081 and comes
    // back as 0x81.
    EXPECT_EQ(utf8ToCp1252(utf8), all);
}

struct Unmappable {
    std::string_view utf8;
    std::string_view cp1252;
};

std::ostream& operator<<(std::ostream& os, const Unmappable& u) {
    return os << escaped(u.utf8) << " -> " << escaped(u.cp1252);
}

class Cp1252Replacement : public ::testing::TestWithParam<Unmappable> {};

TEST_P(Cp1252Replacement, UsesTheReplacementOncePerCharacter) {
    EXPECT_EQ(utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

// A sequence that starts well but is cut short costs one replacement, so E2 82 before b gives
// "?b". Bytes that cannot form a sequence at all are replaced one by one: C0 AF gives two marks
// and ED A0 80 three. The literal "a\xFF" "b" is split because b is a hex digit and would be taken
// into the escape.
INSTANTIATE_TEST_SUITE_P(
    Text, Cp1252Replacement,
    ::testing::Values(Unmappable{"\xE6\x97\xA5", "?"},                           // 日
                      Unmappable{"\xE2\x82\xAC\xE6\x97\xA5\xC3\xA9", "\x80?\xE9"}, // € 日 é
                      Unmappable{"\xF0\x9F\x98\x80!", "?!"},                     // an emoji, four bytes
                      Unmappable{"\xC2\x80", "?"},   // U+0080 is not the byte 0x80 (that is €)
                      Unmappable{"\xC5\x81", "?"},   // Ł is Windows-1250, not 1252
                      Unmappable{"a\xFF" "b", "a?b"}, // invalid bytes
                      Unmappable{"a\xC3", "a?"},      // cut short at the end
                      Unmappable{"\xE2\x82" "b", "?b"},
                      Unmappable{"\xC0\xAF", "??"},   // overlong '/'
                      Unmappable{"\xED\xA0\x80", "???"})); // a surrogate

TEST(Cp1252, ReplacementCanBeChosen) {
    EXPECT_EQ(utf8ToCp1252("x\xE6\x97\xA5y", '_'), "x_y");
}

struct Utf8Case {
    std::string_view text;
    bool valid;
};

std::ostream& operator<<(std::ostream& os, const Utf8Case& c) {
    return os << escaped(c.text) << (c.valid ? " valid" : " invalid");
}

class Utf8Validity : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, IsStrict) {
    EXPECT_EQ(isValidUtf8(GetParam().text), GetParam().valid);
}

// The rows sit on the edges of each range. F4 8F BF BF is the last code point accepted and F4 90
// 80 80 the first one past it. The overlong rows spell values that fit a shorter form: C1 BF is
// U+007F, E0 9F BF is U+07FF and F0 8F BF BF is U+FFFF.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Validity,
    ::testing::Values(Utf8Case{"", true}, Utf8Case{"abc", true}, Utf8Case{"\xC3\xA7", true},
                      Utf8Case{"\xE2\x82\xAC", true}, Utf8Case{"\xF0\x9F\x98\x80", true},
                      Utf8Case{"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
                      Utf8Case{"\xEF\xBB\xBF", true},       // a BOM is a character
                      Utf8Case{"\xE7", false},               // Windows-1252 ç
                      Utf8Case{"\x80", false},               // lone continuation
                      Utf8Case{"\xC3", false},               // cut short
                      Utf8Case{"\xE2\x82", false}, Utf8Case{"\xC3\x28", false},
                      Utf8Case{"\xC1\xBF", false},           // overlong
                      Utf8Case{"\xE0\x9F\xBF", false},       // overlong
                      Utf8Case{"\xF0\x8F\xBF\xBF", false},   // overlong
                      Utf8Case{"\xED\xA0\x80", false},       // surrogate
                      Utf8Case{"\xF4\x90\x80\x80", false},   // past U+10FFFF
                      Utf8Case{"\xF8\x88\x80\x80\x80", false}));

} // namespace
} // namespace kestros

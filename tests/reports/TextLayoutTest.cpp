// Lines of text in a box, with metrics worked out by hand: at size 10 every
// character is 5 wide, a line is 10 high with its baseline 8 below its top.
#include "reports/engine/TextLayout.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestros::reports;

namespace {

// Lays out short texts with a measurer whose widths are fixed, so that breaks and positions can be
// checked against plain arithmetic instead of a real font. One set of cases looks at where lines
// break and which are kept, another at where a single line is placed, and the closing tests at a
// block of lines and at the width a text needs.
const FixedTextMeasurer kMeasurer;

// Size 10 is what the hand-worked numbers assume; another size would change them all.
FontSpec font10() {
    FontSpec f;
    f.size = 10;
    return f;
}

// Lines hold a start and a length into the source, not their own characters. The text passed here
// must therefore be the very one that was laid out.
std::vector<std::string> lineTexts(const QString& text, const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines)
        out.push_back(QStringView(text).mid(l.start, l.length).toString().toStdString());
    return out;
}

struct Breaking {
    const char* name;
    const char* text;
    // Of the box, padding included. A width of 30 leaves 26, or five characters; a width of 4
    // leaves nothing, and the text must still come out as one line instead of looping.
    double width;
    // A height of 15 leaves 13 inside the padding, room for one line of 10. The first line is kept
    // even at height 0.
    double height;
    // When off, a text wider than the box stays on one line. When on, a word too long for the box
    // isn't split but gets a line to itself.
    bool wordWrap;
    // Drops the lines that don't fit the height; without it they are all returned, even below the
    // box.
    bool clipped;
    std::vector<std::string> lines;
    friend void PrintTo(const Breaking& c, std::ostream* os) { *os << c.name; }
};

class TextBreaking : public ::testing::TestWithParam<Breaking> {};

TEST_P(TextBreaking, Lines) {
    const Breaking& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    TextFlow flow;
    flow.wordWrap = c.wordWrap;
    flow.clipped = c.clipped;
    const auto lines = layoutText(text, QRectF(0, 0, c.width, c.height), flow, font10(), kMeasurer);
    EXPECT_EQ(lineTexts(text, lines), c.lines);
}

// Padding is 2 across and 1 down: a box 40 wide holds 7 characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextBreaking,
    ::testing::Values(
        Breaking{"FitsOnOneLine", "aaa bbb", 40, 100, true, true, {"aaa bbb"}},
        Breaking{"BreaksBetweenWords", "aaa bbb ccc", 40, 100, true, true, {"aaa bbb", "ccc"}},
        Breaking{"DropsBlanksAtBreaks", "aaa    bbb", 30, 100, true, true, {"aaa", "bbb"}},
        Breaking{"KeepsALongWordWhole", "abcdefghijklmnop", 40, 100, true, true, {"abcdefghijklmnop"}},
        Breaking{"GivesALongWordItsOwnLine", "aa bbbbbbbbbb c dd", 40, 100, true, true, {"aa", "bbbbbbbbbb", "c dd"}},
        Breaking{"KeepsLineBreaks", "um\r\ndois\n\ntrês", 200, 100, true, true, {"um", "dois", "", "três"}},
        Breaking{"NoWrapKeepsOneLine", "aaa bbb ccc ddd", 40, 100, false, true, {"aaa bbb ccc ddd"}},
        Breaking{"ClipDropsLinesBelow", "aaa bbb ccc", 40, 15, true, true, {"aaa bbb"}},
        Breaking{"ClipKeepsFirstLineOfTinyBox", "aaa bbb ccc", 40, 0, true, true, {"aaa bbb"}},
        Breaking{"UnclippedKeepsAll", "aaa bbb ccc", 40, 15, true, false, {"aaa bbb", "ccc"}},
        Breaking{"NarrowBoxStillEnds", "abc", 4, 100, true, true, {"abc"}}),
    kestros::test::CaseName());

struct Placing {
    const char* name;
    HAlign h;
    VAlign v;
    // Left is 100 + 2 = 102, right is 160 - 2 - 20 = 138, and centred is 100 + (60 - 20) / 2 =
    // 120.
    double x;        // of the line "abcd" (20 wide) in a box at (100, 50), 60 × 30
    // The line's top plus 8. At the top that is 50 + 1 + 8 = 59, centred 50 + 10 + 8 = 68, and at
    // the bottom 80 - 1 - 10 + 8 = 77.
    double baseline;
    friend void PrintTo(const Placing& c, std::ostream* os) { *os << c.name; }
};

class TextPlacing : public ::testing::TestWithParam<Placing> {};

TEST_P(TextPlacing, Line) {
    const Placing& c = GetParam();
    TextFlow flow;
    flow.hAlign = c.h;
    flow.vAlign = c.v;
    const auto lines = layoutText(QStringLiteral("abcd"), QRectF(100, 50, 60, 30), flow, font10(), kMeasurer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].x, c.x);
    EXPECT_DOUBLE_EQ(lines[0].baseline, c.baseline);
    // The width of the text itself, four characters of 5, not that of the box.
    EXPECT_DOUBLE_EQ(lines[0].width, 20);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextPlacing,
                         ::testing::Values(Placing{"LeftTop", HAlign::Left, VAlign::Top, 102, 59},
                                           Placing{"RightTop", HAlign::Right, VAlign::Top, 138, 59},
                                           Placing{"CenterCenter", HAlign::Center, VAlign::Center, 120, 68},
                                           Placing{"LeftBottom", HAlign::Left, VAlign::Bottom, 102, 77}),
                         kestros::test::CaseName());

// The two lines are centred together: 20 high in a box of 40, they start at 10. Centring each on
// its own would put both on the same baseline.
TEST(TextLayout, CentringTwoLinesCentresTheBlock) {
    TextFlow flow;
    flow.vAlign = VAlign::Center;
    const auto lines = layoutText(QStringLiteral("ab\ncd"), QRectF(0, 0, 100, 40), flow, font10(), kMeasurer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].baseline, 10 + 8);
    EXPECT_DOUBLE_EQ(lines[1].baseline, 20 + 8);
}

// Line breaks split the text but nothing wraps, as no box is given. The longest line has six
// characters, so 30, with no padding added.
TEST(TextLayout, NaturalWidthIsTheWidestLine) {
    EXPECT_DOUBLE_EQ(naturalWidth(QStringLiteral("ab\nabcdef\nabc"), font10(), kMeasurer), 30);
    EXPECT_DOUBLE_EQ(naturalWidth(QString(), font10(), kMeasurer), 0);
}

} // namespace

// Splitting a text object's text into literal text, fields and variables.
#include "reports/engine/TextExpression.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestros::reports;

namespace {

// Builds the expected parts by hand and compares them with what parseText returns for texts that
// are valid, and with the position it reports for those that aren't. The last test sends text
// through escapeLiteral and back. This helper sets no kind, so it relies on a new TextPart being a
// literal.
TextPart literal(std::string s) {
    TextPart p;
    p.literal = std::move(s);
    return p;
}
// Takes both names without their quotes and brackets, as the parser should deliver them.
TextPart field(std::string alias, std::string name) {
    TextPart p;
    p.kind = TextPart::Kind::Field;
    p.alias = std::move(alias);
    p.field = std::move(name);
    return p;
}
TextPart variable(Variable v) {
    TextPart p;
    p.kind = TextPart::Kind::Variable;
    p.variable = v;
    return p;
}

// A text and the parts it must split into, in order; an empty text gives no parts, not one empty
// literal.
struct Good {
    const char* name;
    const char* text;
    std::vector<TextPart> parts;
    friend void PrintTo(const Good& c, std::ostream* os) { *os << c.name; }
};

class TextExpressionGood : public ::testing::TestWithParam<Good> {};

TEST_P(TextExpressionGood, Splits) { EXPECT_EQ(parseText(GetParam().text), GetParam().parts); }

// Quotes protect what is inside them, so the bracket in "VALOR \]X" doesn't end the field. Outside
// an expression a doubled opening bracket stands for one and a closing bracket for itself: "a
// \[\[b\] c" becomes the single literal "a \[b\] c". Variable names ignore case, and Page and
// Page# mean the same.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextExpressionGood,
    ::testing::Values(
        Good{"Plain", "Extrato de Kestros", {literal("Extrato de Kestros")}},
        Good{"Empty", "", {}},
        Good{"QuotedField", "[DBKestros.\"DATA\"]", {field("DBKestros", "DATA")}},
        Good{"BareField", "[ DBKestros.VALOR ]", {field("DBKestros", "VALOR")}},
        Good{"QuotedBoth", "[\"Qry Report\".\"VALOR ]X\"]", {field("Qry Report", "VALOR ]X")}},
        Good{"PageNumber", "Página [Page#]", {literal("Página "), variable(Variable::PageNumber)}},
        Good{"DateAndTime", "[Date] [Time]", {variable(Variable::Date), literal(" "), variable(Variable::Time)}},
        Good{"AngleVariables", "Emitido em [<Date>] [<Time>]",
             {literal("Emitido em "), variable(Variable::Date), literal(" "), variable(Variable::Time)}},
        Good{"PageOfPages", "[Page] de [TotalPages#]",
             {variable(Variable::PageNumber), literal(" de "), variable(Variable::TotalPages)}},
        Good{"CaseOfVariables", "[page#]", {variable(Variable::PageNumber)}},
        Good{"DoubledBracket", "a [[b] c", {literal("a [b] c")}},
        Good{"LoneClosingBracket", "a ] b", {literal("a ] b")}}),
    kestros::test::CaseName());

struct Bad {
    const char* name;
    const char* text;
    // Offset, from 0, of the bracket that opens the faulty expression, not of the spot where
    // reading broke down. In "Total: \[DBKestros..." that is 7, although the missing bracket would
    // belong at the end.
    std::size_t position;
    friend void PrintTo(const Bad& c, std::ostream* os) { *os << c.name; }
};

class TextExpressionBad : public ::testing::TestWithParam<Bad> {};

TEST_P(TextExpressionBad, FailsAtItsPlace) {
    try {
        parseText(GetParam().text);
        // Without this a text that parsed normally would pass the test unnoticed.
        FAIL() << "accepted " << GetParam().text;
    } catch (const TextSyntaxError& e) {
        EXPECT_EQ(e.position(), GetParam().position);
    }
}

// An unclosed quote counts as an unclosed expression, since the bracket after it is taken as part
// of the name. Arithmetic is refused too, not evaluated.
INSTANTIATE_TEST_SUITE_P(Texts, TextExpressionBad,
                         ::testing::Values(Bad{"Unclosed", "Total: [DBKestros.\"VALOR\"", 7},
                                           Bad{"UnclosedQuote", "[DBKestros.\"VALOR]", 0},
                                           Bad{"EmptyBrackets", "x []", 2},
                                           Bad{"UnknownVariable", "[Hoje]", 0},
                                           Bad{"NoFieldName", "ab [DBKestros.]", 3},
                                           Bad{"NoAlias", "[.\"VALOR\"]", 0},
                                           Bad{"Arithmetic", "[1 + 2]", 0}),
                         kestros::test::CaseName());

// Escaped text must come back as one literal. "\[Page#\]" would otherwise turn into the page
// number, and "\[\[" would shrink to one bracket.
TEST(TextExpressionEscape, LiteralTextReadsBackUnchanged) {
    for (const char* s : {"Representante: 0007 - ANA [FILIAL]", "[[", "[Page#]", "]", "sem colchetes", ""}) {
        const auto parts = parseText(escapeLiteral(s));
        // The empty string yields no parts, so calling front() on it would be undefined.
        const std::string back = parts.empty() ? std::string() : parts.front().literal;
        EXPECT_LE(parts.size(), 1u) << s;
        EXPECT_EQ(back, s);
    }
}

} // namespace

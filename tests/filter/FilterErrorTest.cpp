/*
 * Checks how filters fail, in the two stages where they can. Parsing a text against the fixture's
 * fields reports syntax errors, unknown names, types that cannot meet and excessive nesting, each
 * with a byte position. Matching a parsed filter against a row reports what depends on the data:
 * texts that do not convert, division by zero, a changed table or a row out of range. Tests of the
 * second stage therefore parse outside the expected throw, so that an early error counts as a
 * failure.
 */
#include "FilterFixture.h"

#include "data/filter/FilterParser.h"
#include "data/table/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace kestros {
namespace {

using test::filterFixture;

struct SyntaxCase {
    // Bytes in the source text, and so the unit of position, follow UTF-8. In "[Razão Social =
    // 'x'" the end is at 20 although there are only 19 characters.
    const char* text;
    std::size_t position; // in bytes: 'ã' counts two
    // The whole message is compared. The messages for unknown fields do not contain the position,
    // so for them the separate check of position() is the only one.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and shows the filter text for a failing case,
// where it would otherwise dump the struct's bytes.
void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.text; }

class FilterSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(FilterSyntax, ReportsWhereAndWhatWasExpected) {
    const TableData data = filterFixture();
    const SyntaxCase& c = GetParam();
    try {
        // Only the field list is passed, so these errors must appear without reading a row. The
        // unknown field cases also have to arrive as FilterSyntaxError, or the catch would miss
        // them.
        FilterExpression::parse(c.text, data.fields);
        FAIL() << "no error for " << c.text;
    } catch (const FilterSyntaxError& e) {
        EXPECT_EQ(e.position(), c.position);
        EXPECT_STREQ(e.what(), c.message);
    }
}

// When something is missing at the end, the position is the length of the text: "CODIGO_FAVORECIDO
// = " gives 17 + 3 = 20. When something unexpected stands there, it is where that begins: in
// "CODIGO_FAVORECIDO = 12)" the stray bracket is at 22. Type errors point at the operand that does
// not fit, so "VALOR = DATA" gives 8, where DATA begins.
const SyntaxCase kSyntaxCases[] = {
    {"(CODIGO_FAVORECIDO = 12", 23, "Expressão de filtro: esperava-se ')' na posição 23"},
    {"CODIGO_FAVORECIDO = 12 and (HISTORICO like 'VENDA%' or VALOR < -10.5", 68,
     "Expressão de filtro: esperava-se ')' na posição 68"},
    {"CODIGO_FAVORECIDO = 12)", 22, "Expressão de filtro: esperava-se um operador na posição 22"},
    {"CODIGO_FAVORECIDO = ", 20, "Expressão de filtro: esperava-se um operando na posição 20"},
    {"CODIGO_FAVORECIDO = 12 VALOR", 23, "Expressão de filtro: esperava-se um operador na posição 23"},
    {"CODIGO_FAVORECIDO = 12 and", 26, "Expressão de filtro: esperava-se um operando na posição 26"},
    {"AND = 1", 0, "Expressão de filtro: esperava-se um operando na posição 0"},
    {"VALOR # 1", 6, "Expressão de filtro: esperava-se um operador na posição 6"},
    {"ATIVO !", 6, "Expressão de filtro: esperava-se um operador na posição 6"},
    {"HISTORICO = 'abc", 16, "Expressão de filtro: esperava-se a aspa de fechamento na posição 16"},
    {"HISTORICO = \"abc", 16, "Expressão de filtro: esperava-se a aspa de fechamento na posição 16"},
    {"[Razão Social = 'x'", 20, "Expressão de filtro: esperava-se ']' na posição 20"},
    {"[Razão Social] = 'x' and ()", 27, "Expressão de filtro: esperava-se um operando na posição 27"},
    {"HISTORICO IS NOT 1", 17, "Expressão de filtro: esperava-se NULL na posição 17"},
    {"HISTORICO NOT = 'x'", 14, "Expressão de filtro: esperava-se LIKE ou IN na posição 14"},
    {"CODIGO_FAVORECIDO IN 7", 21, "Expressão de filtro: esperava-se '(' na posição 21"},
    {"CODIGO_FAVORECIDO IN (7 8)", 24, "Expressão de filtro: esperava-se ',' ou ')' na posição 24"},
    {"SUBSTRING(HISTORICO) = 'x'", 19, "Expressão de filtro: esperava-se ',' na posição 19"},
    {"UPPER(HISTORICO, 1) = 'x'", 15, "Expressão de filtro: esperava-se ')' na posição 15"},
    {"FOO = 1", 0, "Campo \'FOO\' não encontrado"},
    {"VALOR > 0 and [Razao Social] = 'x'", 14, "Campo \'Razao Social\' não encontrado"},
    {"VALOR > 0 or Razão = 1", 13, "Campo \'Razão\' não encontrado"},
    {"FOO(1) = 1", 0, "Expressão de filtro: função desconhecida 'FOO' na posição 0"},
    // Types that cannot meet are found before any row is read.
    {"HISTORICO", 0, "Expressão de filtro: esperava-se uma expressão lógica na posição 0"},
    {"ATIVO and HISTORICO", 10, "Expressão de filtro: esperava-se uma expressão lógica na posição 10"},
    {"VALOR = DATA", 8, "Expressão de filtro: esperava-se um valor comparável a um número na posição 8"},
    {"VALOR in (1, DATA)", 13, "Expressão de filtro: esperava-se um valor comparável a um número na posição 13"},
    {"DATA * 2 = 1", 0, "Expressão de filtro: esperava-se um número na posição 0"},
    {"ATIVO + 1 = 2", 0, "Expressão de filtro: esperava-se um número na posição 0"},
    {"YEAR(VALOR) = 1", 5, "Expressão de filtro: esperava-se uma data na posição 5"},
};
// The tests are numbered by their place in the array, so a case inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Errors, FilterSyntax, ::testing::ValuesIn(kSyntaxCases));

// Zero times gives an empty string.
std::string repeated(const std::string& part, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i)
        s += part;
    return s;
}

TEST(FilterNesting, AcceptsNestingUpToTheLimit) {
    const TableData data = filterFixture();
    // One level below the limit, so the field inside the brackets still has room. With the 200
    // named in the error message this makes 199 pairs.
    const std::size_t levels = filter::kMaxFilterNesting - 1;
    const std::string text = repeated("(", levels) + "ATIVO" + repeated(")", levels);
    // The filter is also run, so evaluation has to cope with this depth too. ATIVO is true in rows
    // 0 and 4 only.
    EXPECT_EQ(test::matchingRows(data, text), (std::vector<std::size_t>{0, 4}));
}

TEST(FilterNesting, RefusesHostileNestingWithAClearError) {
    const TableData data = filterFixture();
    // Each would recurse once per level; at this depth an unguarded parser or
    // evaluator overflows the stack instead of answering.
    const std::size_t deep = 100000;
    // Each text grows deep through a different construct: brackets, NOT, unary minus, function
    // calls and a chain of sums. A guard on brackets alone would let the other four through.
    const std::string hostile[] = {
        repeated("(", deep) + "ATIVO" + repeated(")", deep),
        repeated("NOT ", deep) + "ATIVO",
        "VALOR = " + repeated("-", deep) + "1",
        repeated("UPPER(", deep) + "HISTORICO" + repeated(")", deep) + " = 'X'",
        "VALOR = 1" + repeated(" + 1", deep), // no recursion in the parser, but a tall tree
    };
    for (const std::string& text : hostile) {
        try {
            FilterExpression::parse(text, data.fields);
            // Only the first 40 bytes are shown, as the texts run to hundreds of thousands.
            FAIL() << "accepted " << text.substr(0, 40);
        } catch (const FilterSyntaxError& e) {
            // The same wording is expected for all five texts, including those that contain no
            // brackets.
            EXPECT_NE(std::string(e.what()).find("mais de 200 níveis de parênteses"), std::string::npos) << e.what();
            // The position must name a byte inside the text, unlike a missing token, which is
            // reported at its end.
            EXPECT_LT(e.position(), text.size());
        }
    }
}

TEST(FilterEvaluation, ATextThatIsNoNumberFailsWhenARowIsRead) {
    const TableData data = filterFixture();
    // These parse because a text may hold a number or a date; only its content decides. In "SALDO
    // in (1, 'x')" row 0 holds 10.10, which is not 1, so the search goes on to 'x' and fails
    // there.
    for (const char* text : {"CODIGO_FAVORECIDO = 'abc'", "'abc' < CODIGO_FAVORECIDO", "CODIGO_FAVORECIDO + 0 = 'abc'",
                             "SALDO in (1, 'x')", "DATA = 'not a date'", "HISTORICO = 5", "VALOR + HISTORICO > 1"}) {
        const FilterExpression f = FilterExpression::parse(text, data.fields);
        EXPECT_THROW(f.matches(data, 0, {}), ConversionError) << text;
        EXPECT_FALSE(f.matches(data, 3, {})) << text; // a NULL cell is never converted
    }
}

TEST(FilterEvaluation, DivisionByZeroIsAnError) {
    const TableData data = filterFixture();
    // The divisor depends on the row. Row 2 has code 7, so -10.5 / (7 - 12) = 2.1, which is more
    // than 1. Row 0 has code 12, so the divisor is 0 and the error must come from that row, not
    // from parsing.
    const FilterExpression f = FilterExpression::parse("VALOR / (CODIGO_FAVORECIDO - 12) > 1", data.fields);
    EXPECT_TRUE(f.matches(data, 2, {}));
    EXPECT_THROW(f.matches(data, 0, {}), DataSetError);
}

TEST(FilterEvaluation, RefusesATableWhoseFieldsChanged) {
    const TableData data = filterFixture();
    const FilterExpression f = FilterExpression::parse("SALDO > 0", data.fields);
    // SALDO keeps its name and its index 3 but changes type. A check of names or positions alone
    // would accept this table.
    TableData other;
    other.addField({"CODIGO_FAVORECIDO", DataType::Integer, 0, 0, {}});
    other.addField({"HISTORICO", DataType::String, 60, 0, {}});
    other.addField({"VALOR", DataType::Float, 0, 0, {}});
    other.addField({"SALDO", DataType::String, 10, 0, {}}); // was a BCD
    // The text "1" would convert to a number above 0, so a filter that went ahead regardless would
    // answer true instead of throwing.
    other.appendRow({1, "x", 1.0, "1"});
    EXPECT_THROW(f.matches(other, 0, {}), DataSetError);
    // rowCount is one past the last row, the smallest index that must be refused.
    EXPECT_THROW(f.matches(data, data.rowCount, {}), DataSetError);
}

} // namespace
} // namespace kestros

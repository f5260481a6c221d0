/*
 * Checks which fixture rows a filter selects, with default options. Each case pairs a filter text
 * with the expected row numbers, and one parameterised test parses the text, runs it over all rows
 * and compares the lists. The tables are grouped by the kind of value compared. The single tests
 * at the end cover what the fixture cannot show: a time-of-day column, blank filters and very long
 * ones.
 */
#include "FilterFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestros {
namespace {

using test::filterFixture;
using test::matchingRows;
using Rows = std::vector<std::size_t>;

struct MatchCase {
    const char* text;
    // Must be in ascending order without repeats, because matchingRows collects rows from first to
    // last and the lists are compared element by element.
    Rows rows;
};

// Shows the filter text in GoogleTest's output instead of the struct's raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.text; }

class FilterMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FilterMatch, SelectsTheRowsWhereTheExpressionHolds) {
    // The table is rebuilt for each case, so no case depends on another.
    const TableData data = filterFixture();
    EXPECT_EQ(matchingRows(data, GetParam().text), GetParam().rows) << GetParam().text;
}

// Row 3 is NULL in every column; see FilterFixture.cpp for the others.
const MatchCase kIntegerAndOrderCases[] = {
    {"CODIGO_FAVORECIDO = 12", {0, 1, 5}},
    {"codigo_favorecido = 12", {0, 1, 5}},
    {"CODIGO_FAVORECIDO = 12 and (HISTORICO like 'VENDA%' or VALOR < -10.5)", {0, 1}},
    {"CODIGO_FAVORECIDO <> 12", {2, 4}},
    {"CODIGO_FAVORECIDO != 12", {2, 4}},
    {"NOT (CODIGO_FAVORECIDO = 12)", {2, 3, 4}}, // two-valued: the NULL row is "not equal"
    {"12 < CODIGO_FAVORECIDO", {4}},
    {"12 >= CODIGO_FAVORECIDO", {0, 1, 2, 5}},
    {"CODIGO_FAVORECIDO >= 12", {0, 1, 4, 5}},
    {"CODIGO_FAVORECIDO = '12'", {0, 1, 5}},
    {"CODIGO_FAVORECIDO < 7.5", {2}},
    {"CODIGO_FAVORECIDO * 2 - 4 = 20", {0, 1, 5}},
    {"DOCUMENTO = 9007199254740993", {0}}, // 2^53 + 1: equal to row 2 once made a double
    {"DOCUMENTO > 9007199254740992", {0}},
    {"DOCUMENTO = 9007199254740992", {2}},
    {"DOCUMENTO + 0 = 9007199254740993", {0}},
};
// In the case with VENDA% or VALOR < -10.5, row 0 qualifies by its text and row 1 by -20.25. Row 5
// also has code 12, but its text is Devolução and its value -10.49, so it stays out. Row 3 fails
// <> as well as =, yet passes NOT (... = 12), because a comparison with NULL is plain false and
// NOT turns it into true.
INSTANTIATE_TEST_SUITE_P(Integers, FilterMatch, ::testing::ValuesIn(kIntegerAndOrderCases));

// The limits sit exactly on stored values. VALOR < -10.5 leaves out row 2, which equals it, while
// <= takes it in. SALDO = 10.1 must find the stored 10.10 although 10.1 has no exact binary form.
const MatchCase kDecimalCases[] = {
    {"VALOR < -10.5", {1}},
    {"VALOR <= -10.5", {1, 2}},
    {"VALOR = - 10.5", {2}},
    {"-VALOR > 20", {1}},
    {"VALOR * 2 > 200", {0}},
    {"VALOR + 10.5 = 0", {2}},
    {"VALOR / 2 = 50.25", {0}},
    {"VALOR * .5 = 50.25", {0}},
    {"SALDO = 10.1", {0}},
    {"SALDO = -3.5", {1}},
    {"SALDO < 0", {1}},
    {"SALDO >= 99.99", {4, 5}},
    {"SALDO = '1234.56'", {4}},
    {"SALDO * 2 = 20.2", {0}},
};
INSTANTIATE_TEST_SUITE_P(Decimals, FilterMatch, ::testing::ValuesIn(kDecimalCases));

// Matching is case-sensitive by default: '%a%a%' finds rows 1 and 2 but not the upper-case texts.
// An asterisk at the end of a text compared with '=' means "begins with", on whichever side the
// literal stands. NOT LIKE leaves out the NULL row, unlike NOT placed before a comparison.
const MatchCase kTextCases[] = {
    {"HISTORICO = 'VENDA À VISTA'", {0}},
    {"HISTORICO = 'venda à vista'", {}},
    {"HISTORICO > 'V'", {0, 2, 4}}, // bytes: 'v' sorts after 'V'
    {"HISTORICO < 'd'", {0, 1, 4, 5}},
    {"HISTORICO like 'VENDA%'", {0, 4}},
    {"HISTORICO like '%ações'", {1}},
    {"HISTORICO like 'Devolu__o'", {5}}, // '_' is one character, 'ç' and 'ã' are two bytes each
    {"HISTORICO like 'VENDA_ESPECIAL'", {4}},
    {"HISTORICO like '%a%a%'", {1, 2}},
    {"HISTORICO not like 'VENDA%'", {1, 2, 5}},
    {"HISTORICO like '%'", {0, 1, 2, 4, 5}},
    {"HISTORICO IS NULL", {3}},
    {"HISTORICO IS NOT NULL", {0, 1, 2, 4, 5}},
    {"HISTORICO + '!' = 'Devolução!'", {5}},
    {"HISTORICO = 'VENDA*'", {0, 4}},
    {"'VENDA*' = HISTORICO", {0, 4}},
    {"HISTORICO + '' = 'VENDA*'", {0, 4}},
    {"HISTORICO <> 'VENDA*'", {0, 1, 2, 4, 5}}, // the partial rule is for '=' only
    {"[Razão Social] = 'José'", {2}},
    {"\"Razão Social\" like 'Jo%'", {0, 2}},
    {"[razão social] = 'Maria'", {1}},
    {"[Razão Social] = 'Água D''Ouro'", {4}},
    {"UPPER([Razão Social]) = 'JOÃO'", {5}},
    {"UPPER([Razão Social]) = 'ÁGUA D''OURO'", {4}},
    {"LOWER(HISTORICO) like 'venda%'", {0, 2, 4}},
    {"TRIM('  ' + HISTORICO + ' ') = 'Devolução'", {5}},
    {"SUBSTRING(HISTORICO, 1, 5) = 'VENDA'", {0, 4}},
    {"SUBSTRING([Razão Social], 2, 3) = 'oão'", {0, 5}},
    {"SUBSTRING(HISTORICO, 7) = 'ESPECIAL'", {4}},
    {"HISTORICO in ('Devolução', 'Maria')", {5}},
};
// SUBSTRING counts characters from 1, not bytes: positions 2 to 4 of João give "oão". Without a
// length it runs to the end, so from position 7 VENDA%ESPECIAL gives ESPECIAL. A doubled quote
// inside a literal stands for one quote.
INSTANTIATE_TEST_SUITE_P(Texts, FilterMatch, ::testing::ValuesIn(kTextCases));

// Dates subtract to days and fractions of a day. MOMENTO - DATA is 0.4375 for 10:30 in row 0 and
// nearly 1 for 23:59:59 in row 2, but 0 for the midnights in rows 4 and 5. A date literal compared
// with a timestamp means midnight, so row 5, at exactly 2024-03-05 00:00, is not less than
// '2024-03-05'.
const MatchCase kDateAndBooleanCases[] = {
    {"DATA = '2024-03-05'", {0, 5}},
    {"DATA > '2024-03-01'", {0, 1, 5}},
    {"DATA < '2024-01-01'", {2}},
    {"'2024-01-01' > DATA", {2}},
    {"MOMENTO >= '2024-03-05 10:30:00'", {0}},
    {"MOMENTO < '2024-03-05'", {2, 4}},
    {"DATA + 1 = '2024-03-06'", {0, 5}},
    {"MOMENTO - DATA > 0.4", {0, 2}},
    {"YEAR(DATA) = 2023", {2}},
    {"MONTH(DATA) = 2 and DAY(DATA) = 29", {4}},
    {"DATA in ('2024-03-06', '2023-12-31')", {1, 2}},
    {"ATIVO", {0, 4}},
    {"NOT ATIVO", {1, 2, 3, 5}},
    {"ATIVO = FALSE", {1, 5}},
    {"ATIVO = 'True'", {0, 4}},
    {"(VALOR > 0) = ATIVO", {0, 1, 5}},
};
// NOT ATIVO includes rows 2 and 3, where ATIVO is NULL; ATIVO = FALSE does not. Code that rewrites
// one as the other would change the result.
INSTANTIATE_TEST_SUITE_P(DatesAndBooleans, FilterMatch, ::testing::ValuesIn(kDateAndBooleanCases));

// Comparing with the literal NULL selects nothing, with <> as well as =, and a NULL in a list adds
// no match. Only IS NULL finds NULLs.
const MatchCase kLogicAndNullCases[] = {
    {"CODIGO_FAVORECIDO in (7, 30)", {2, 4}},
    {"CODIGO_FAVORECIDO not in (7, 30)", {0, 1, 5}},
    {"CODIGO_FAVORECIDO in (7, NULL)", {2}},
    {"CODIGO_FAVORECIDO + 0 in (7, 30)", {2, 4}},
    {"CODIGO_FAVORECIDO = NULL", {}},
    {"CODIGO_FAVORECIDO <> NULL", {}},
    {"NULL IS NULL", {0, 1, 2, 3, 4, 5}},
    {"TRUE", {0, 1, 2, 3, 4, 5}},
    {"FALSE", {}},
    {"CODIGO_FAVORECIDO = 7 or CODIGO_FAVORECIDO = 30 and ATIVO = FALSE", {2}}, // AND binds first
    {"not CODIGO_FAVORECIDO = 12 and ATIVO", {4}},                             // NOT binds first
    {"historico LIKE 'venda%' Or Codigo_Favorecido Is Null", {2, 3}},
    {"((CODIGO_FAVORECIDO = 12)) and not (ATIVO or HISTORICO like 'Dev%')", {1}},
};
// The precedence cases are chosen so that another grouping gives other rows. If OR were to bind
// before AND, the first would select nothing: row 2 has a NULL ATIVO and row 4 a true one. If NOT
// covered the whole second text, it would select every row but 0.
INSTANTIATE_TEST_SUITE_P(LogicAndNull, FilterMatch, ::testing::ValuesIn(kLogicAndNullCases));

TEST(FilterExpression, ATimeFieldComparesWithATimeOfDay) {
    // The shared fixture has no column of type Time, hence a table of its own. Its second field
    // also shows that an accented name needs no brackets when it has no blank.
    TableData data;
    data.addField({"HORA", DataType::Time, 0, 0, {}});
    data.addField({"DESCRIÇÃO", DataType::String, 20, 0, {}});
    data.appendRow({DateTime::fromTime(8, 0, 0), "cedo"});
    data.appendRow({DateTime::fromTime(10, 30, 15), "manhã"});
    data.appendRow({Value(), "sem hora"});
    data.appendRow({DateTime::fromTime(18, 45, 0), Value()});
    // '10:30' means 10:30:00, so 10:30:15 passes. Row 2 drops out for its NULL time, while row 3
    // stays, as its NULL is in the column not tested.
    EXPECT_EQ(matchingRows(data, "HORA >= '10:30'"), (Rows{1, 3}));
    EXPECT_EQ(matchingRows(data, "HORA = '10:30:15' or DESCRIÇÃO = 'cedo'"), (Rows{0, 1}));
}

TEST(FilterExpression, ABlankTextMatchesEveryRow) {
    const TableData data = filterFixture();
    for (const char* text : {"", "  \t "}) {
        const FilterExpression f = FilterExpression::parse(text, data.fields);
        EXPECT_TRUE(f.matchesEverything());
        // Row 3 is the strictest choice: it is all NULL, so an ordinary comparison would be false
        // for it.
        EXPECT_TRUE(f.matches(data, 3, {}));
    }
}

TEST(FilterExpression, ALongGeneratedListOfAlternativesStaysUsable) {
    // Filters built by code (one alternative per selected key) run to thousands of terms.
    const TableData data = filterFixture();
    // This first term is the only one that matches a row. The loop adds 5000 more, so the chain is
    // far longer than the nesting limit, and a long run of OR must not be refused as deep nesting.
    std::string text = "CODIGO_FAVORECIDO = 30";
    for (int i = 1000; i < 6000; ++i)
        text += " or CODIGO_FAVORECIDO = " + std::to_string(i);
    EXPECT_EQ(matchingRows(data, text), (Rows{4}));
}

} // namespace
} // namespace kestros

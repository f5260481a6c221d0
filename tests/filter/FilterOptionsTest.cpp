/*
 * Checks the two filter options, case-insensitive comparison and switching off the trailing
 * asterisk, alone and combined. The first suite compares selected rows with fixed lists. The
 * second writes the same comparison in three ways and requires equal results under each operator
 * and option set. A change to one evaluation path that is not made in the other should fail there.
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

// The flags are given by position: the first ignores case, the second makes a trailing asterisk in
// '=' an ordinary character. Swapping them compiles without complaint.
constexpr FilterOptions kCaseInsensitive{true, false};
constexpr FilterOptions kNoPartial{false, true};
constexpr FilterOptions kBoth{true, true};

struct OptionsCase {
    const char* text;
    FilterOptions options;
    Rows rows;
};

// The options are printed as well, because the same text can occur with different options and
// would otherwise look like the same case.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.text << (c.options.caseInsensitive ? " [case-insensitive]" : "")
        << (c.options.noPartialCompare ? " [no partial]" : "");
}

class FilterWithOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(FilterWithOptions, AppliesTheOptions) {
    const TableData data = filterFixture();
    EXPECT_EQ(matchingRows(data, GetParam().text, GetParam().options), GetParam().rows);
}

// Folding case also changes order. HISTORICO < 'd' selects rows 0, 1, 4 and 5 by bytes, but here
// only row 1: "compra" still sorts before "d", while "venda" and "devolução" sort after it. With
// partial comparison off, 'VENDA*' would need a cell that really ends in an asterisk, and there is
// none.
const OptionsCase kOptionCases[] = {
    {"HISTORICO = 'venda à vista'", kCaseInsensitive, {0}}, // 'À' folds to 'à'
    {"[Razão Social] = 'JOÃO'", kCaseInsensitive, {5}},
    {"[Razão Social] like 'joão%'", kCaseInsensitive, {0, 5}},
    {"HISTORICO like 'venda%'", kCaseInsensitive, {0, 2, 4}},
    {"HISTORICO in ('DEVOLUÇÃO')", kCaseInsensitive, {5}},
    {"HISTORICO = 'venda*'", kCaseInsensitive, {0, 2, 4}},
    {"HISTORICO + '' = 'devolução'", kCaseInsensitive, {5}},
    {"HISTORICO < 'd'", kCaseInsensitive, {1}},
    {"HISTORICO = 'VENDA*'", kNoPartial, {}},
    {"'VENDA*' = HISTORICO", kNoPartial, {}},
    {"HISTORICO + '' = 'VENDA*'", kNoPartial, {}},
    {"HISTORICO like 'VENDA*'", kNoPartial, {}},
    {"HISTORICO = 'venda*'", kBoth, {}},
    {"HISTORICO = 'VENDA À VISTA'", kBoth, {0}},
};
INSTANTIATE_TEST_SUITE_P(Options, FilterWithOptions, ::testing::ValuesIn(kOptionCases));

// Comparisons of a field with a literal take a path that reads the column
// directly; anything else goes through general values. Both must agree, under
// every option, or a filter would change its answer when a user adds "+ 0".
struct PathCase {
    const char* field;
    const char* general; // the same field, written so that the direct path cannot be taken
    const char* literal;
};

class FilterPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(FilterPaths, DirectColumnReadsAgreeWithGeneralEvaluation) {
    const TableData data = filterFixture();
    const PathCase& c = GetParam();
    // Swapping the operands turns the order round: x < 12 is 12 > x. The operators = and <> read
    // the same both ways and pass through unchanged.
    const auto mirror = [](const std::string& op) {
        return op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
    };
    // Six operators under four option sets give 24 combinations for each case, with two
    // comparisons in each.
    for (const std::string op : {"=", "<>", "<", "<=", ">", ">="}) {
        for (const FilterOptions options : {FilterOptions{}, kCaseInsensitive, kNoPartial, kBoth}) {
            const std::string direct = std::string(c.field) + " " + op + " " + c.literal;
            const std::string mirrored = std::string(c.literal) + " " + mirror(op) + " " + c.field;
            const std::string general = std::string(c.general) + " " + op + " " + c.literal;
            // The general form is the yardstick, so this proves agreement and not correctness. An
            // error common to both paths would pass here and has to be caught by the suites with
            // fixed rows.
            const Rows expected = matchingRows(data, general, options);
            EXPECT_EQ(matchingRows(data, direct, options), expected) << direct;
            EXPECT_EQ(matchingRows(data, mirrored, options), expected) << mirrored;
        }
    }
}

// The general form must leave the value as it is: + 0 for numbers and dates, where it adds no
// days, and + '' for texts. Quoted literals such as '30' make both paths convert a text, and
// 'VENDA*' sends both through the partial rule.
const PathCase kPathCases[] = {
    {"CODIGO_FAVORECIDO", "CODIGO_FAVORECIDO + 0", "12"},
    {"CODIGO_FAVORECIDO", "CODIGO_FAVORECIDO + 0", "7.5"},
    {"CODIGO_FAVORECIDO", "CODIGO_FAVORECIDO + 0", "'30'"},
    {"DOCUMENTO", "DOCUMENTO + 0", "9007199254740993"},
    {"VALOR", "VALOR + 0", "-10.5"},
    {"VALOR", "VALOR + 0", "'100.5'"},
    {"SALDO", "SALDO + 0", "10.1"},
    {"SALDO", "SALDO + 0", "99.99"},
    {"SALDO", "SALDO + 0", "'-3.5'"},
    {"HISTORICO", "HISTORICO + ''", "'VENDA*'"},
    {"HISTORICO", "HISTORICO + ''", "'venda a prazo'"},
    {"HISTORICO", "HISTORICO + ''", "'Devolução'"},
    {"[Razão Social]", "[Razão Social] + ''", "'joão'"},
    {"DATA", "DATA + 0", "'2024-03-05'"},
    {"MOMENTO", "MOMENTO + 0", "'2024-03-05 10:30:00'"},
    {"MOMENTO", "MOMENTO + 0", "'2024-02-29'"},
};
INSTANTIATE_TEST_SUITE_P(Paths, FilterPaths, ::testing::ValuesIn(kPathCases));

} // namespace
} // namespace kestros

// The verification code of a statement: what changes it and what does not,
// and how a typed code is read.
#include "data/dataset/MemTable.h"
#include "ledger/StatementCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kestros {
namespace {

// One ledger row with the columns these tests fill; an amount without a value becomes NULL in the
// table.
struct Row {
    std::string coddh;
    DateTime day;
    std::optional<double> valor;
};

// The second and third rows share a day, and the last has no amount. The tests refer to these rows
// by position, so inserting one shifts their meaning.
const std::vector<Row> kRows = {
    {"202403010900000006PL", DateTime::fromDate(2024, 3, 1), -150.00},
    {"202403051015300003PL", DateTime::fromDate(2024, 3, 5), 320.10},
    {"202403051015300013PL", DateTime::fromDate(2024, 3, 5), 0.01},
    {"202403201700000004PL", DateTime::fromDate(2024, 3, 20), std::nullopt},
};

// What the statement covers: centre, payee and the first and last day. It goes into the code along
// with the rows.
const StatementScope kScope{"BORVEX", 7, DateTime::fromDate(2024, 3, 1), DateTime::fromDate(2024, 3, 31)};

std::unique_ptr<MemTable> ledgerOf(const std::vector<Row>& rows) {
    TableData t;
    t.addField({"CODDH", DataType::String, 30, 0, ""});
    t.addField({"DATA", DataType::Date, 0, 0, ""});
    t.addField({"VALOR", DataType::Float, 0, 0, ""});
    for (const Row& r : rows)
        t.appendRow({r.coddh, r.day, r.valor ? Value(*r.valor) : Value()});
    auto table = std::make_unique<MemTable>();
    table->loadData(std::move(t));
    return table;
}

// The table is a temporary that lives until statementCode returns, so each call computes the code
// from a freshly built table.
std::string codeOf(const std::vector<Row>& rows, const StatementScope& scope = kScope) {
    return statementCode(scope, *ledgerOf(rows));
}

// Five characters, a hyphen and five more make 11. The alphabet has 32 characters: the digits and
// the letters without I, L, O and U.
TEST(StatementCode, IsTenCharactersOfTheAlphabetInTwoGroups) {
    const std::string code = codeOf(kRows);
    ASSERT_EQ(code.size(), 11u) << code;
    EXPECT_EQ(code[5], '-');
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i != 5) {
            EXPECT_NE(std::string_view("0123456789ABCDEFGHJKMNPQRSTVWXYZ").find(code[i]), std::string_view::npos)
                << code;
        }
    }
    EXPECT_EQ(codeOf(kRows), code) << "the same rows, the same code";
}

TEST(StatementCode, StaysWhenTheRowsComeInAnotherOrder) {
    std::vector<Row> reversed(kRows.rbegin(), kRows.rend());
    EXPECT_EQ(codeOf(reversed), codeOf(kRows));

    // The table sorted by amount, as the grid's title sorts it.
    const std::unique_ptr<MemTable> sorted = ledgerOf(kRows);
    // By amount, -150.00 comes before 0.01 and 320.10, so the table is walked in a different order
    // from the stored one.
    sorted->setIndexFieldNames("VALOR");
    EXPECT_EQ(statementCode(kScope, *sorted), codeOf(kRows));
}

TEST(StatementCode, ChangesWithAnyRowOrTheScope) {
    const std::string original = codeOf(kRows);
    // Applies one edit to a copy of the rows, so the edits do not add up and each is compared with
    // the same original.
    const auto changed = [&](auto edit) {
        std::vector<Row> rows = kRows;
        edit(rows);
        return codeOf(rows);
    };
    EXPECT_NE(changed([](auto& r) { r[1].valor = 320.11; }), original) << "a cent more";
    EXPECT_NE(changed([](auto& r) { r[2].valor = 0.00; }), original) << "a cent less";
    // NULL and zero must count as different amounts.
    EXPECT_NE(changed([](auto& r) { r[3].valor = 0.0; }), original) << "an amount where there was none";
    EXPECT_NE(changed([](auto& r) { r[0].day = DateTime::fromDate(2024, 3, 2); }), original) << "another day";
    // Position 17 is the last digit before "PL", so 06 becomes 07.
    EXPECT_NE(changed([](auto& r) { r[0].coddh[17] = '7'; }), original) << "another identifier";
    EXPECT_NE(changed([](auto& r) { r.pop_back(); }), original) << "a row less";
    // A repeated row has to count twice; a code taken over distinct rows would not notice it.
    EXPECT_NE(changed([](auto& r) { r.push_back(r[0]); }), original) << "a row twice";
    // The same days, identifiers and amounts are all still there and the total is unchanged, so
    // the code must tie each amount to its own row.
    EXPECT_NE(changed([](auto& r) { std::swap(r[0].valor, r[1].valor); }), original) << "amounts swapped";

    StatementScope scope = kScope;
    scope.payee = std::nullopt;
    EXPECT_NE(codeOf(kRows, scope), original) << "every payee";
    // The scope is restored before each change, so only one part differs at a time.
    scope = kScope;
    scope.centre = "NORTE";
    EXPECT_NE(codeOf(kRows, scope), original) << "another centre";
    scope = kScope;
    scope.lastDay = DateTime::fromDate(2024, 3, 30);
    EXPECT_NE(codeOf(kRows, scope), original) << "another period";
    EXPECT_NE(codeOf({}), codeOf({}, StatementScope{"BORVEX", 8, kScope.firstDay, kScope.lastDay}))
        << "an empty statement is still one payee's";
}

TEST(StatementCode, FollowsTheTablesFilter) {
    const std::unique_ptr<MemTable> ledger = ledgerOf(kRows);
    ledger->setFilter("VALOR > 0");
    ledger->setFiltered(true);
    // The filter removes the negative amount and the NULL one. What remains must give the code of
    // a table that never held them.
    EXPECT_EQ(statementCode(kScope, *ledger), codeOf({kRows[1], kRows[2]}));
}

TEST(StatementCode, ReadsWhatAPersonTypes) {
    const std::string printed = codeOf(kRows);
    std::string lower = printed;
    // The parameter is unsigned because tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Case {
        std::string typed;
        std::optional<std::string> read;
    };
    // Case, blanks and the hyphen do not matter, but other punctuation does. Only the form is
    // checked: 01110-ABCDE is accepted although no ledger here produced it.
    const Case cases[] = {
        {printed, printed},
        {lower, printed},
        {printed.substr(0, 5) + printed.substr(6), printed},
        {" " + printed.substr(0, 2) + " " + printed.substr(2) + " ", printed},
        {"oi1l0-abcde", "01110-ABCDE"},   // look-alikes read as what they look like
        {"ABCDE-FGHJ", std::nullopt},     // a character short
        {"ABCDE-FGHJKM", std::nullopt},   // one too many
        {"ABCDE-FGHJU", std::nullopt},    // U is not in the alphabet
        {"ABCDE/FGHJK", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readStatementCode(c.typed), c.read) << c.typed;
}

} // namespace
} // namespace kestros

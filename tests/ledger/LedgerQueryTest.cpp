/*
 * Checks the ledger's select statement twice over: first as SQL text and parameters on a query
 * that is never opened, then by running it on a demo database. prepareLedgerStatement takes a
 * query, a payee index, a code and two dates; index 0 or -1 leaves the payee out, while the
 * positive ones used here put the code into the SQL as a bare number. The period travels as
 * parameters but the code as text, so the tests press hard on which codes are accepted. The demo
 * tests share the two period constants and compare with counts from a separately written query.
 */
#include "LedgerOnDemo.h"

#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestros {
namespace {

const DateTime kFirst = DateTime::fromParts(2024, 2, 20, 14, 30, 0); // pickers may carry a time of day
const DateTime kLast = DateTime::fromDate(2024, 3, 15);

// The index and the code go in; lines holds the SQL that must come out, one string for each line
// of the query's text.
struct StatementCase {
    const char* name;
    int payeeIndex;
    const char* code;
    std::vector<std::string> lines;

    // GoogleTest finds this through the argument's type and prints the case name in its reports
    // instead of the struct's raw bytes.
    friend void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }
};

class LedgerStatement : public ::testing::TestWithParam<StatementCase> {};

TEST_P(LedgerStatement, HasTheLinesAndThePeriodParameters) {
    const StatementCase& c = GetParam();
    TTavikIBQuery q;
    // An old statement with a parameter of its own: if it or :old survived the call, the
    // comparison of the lines or the count of two would fail.
    q.sqlAdd("select 1 from rdb$database where 1 = :old");
    prepareLedgerStatement(q, c.payeeIndex, c.code, kFirst, kLast);
    EXPECT_EQ(q.sql(), c.lines);
    ASSERT_EQ(q.params().count(), 2u);
    EXPECT_EQ(q.params()[0].name(), "xdata1");
    EXPECT_EQ(q.params()[1].name(), "xdata2");
    EXPECT_EQ(q.params()[0].dataType(), DataType::DateTime);
    // The 14:30 of kFirst has to be gone. If it stayed, rows of 20 February, whose DATA counts as
    // midnight, would lie before the start and the first day would be lost.
    EXPECT_EQ(q.params()[0].value(), Value(DateTime::fromDate(2024, 2, 20)));
    EXPECT_EQ(q.params()[1].value(), Value(kLast));
}

// The stale code goes with index -1 and is not a number, yet the call must not throw: without a
// chosen payee the code is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Payees, LedgerStatement,
    ::testing::Values(
        StatementCase{"Todos",
                      0,
                      "",
                      {"select * from kestros", "where (data between :xdata1 and :xdata2)", "order by data, hora"}},
        StatementCase{"TodosWithAStaleCode",
                      -1,
                      "not a code",
                      {"select * from kestros", "where (data between :xdata1 and :xdata2)", "order by data, hora"}},
        StatementCase{"OnePayee",
                      3,
                      "0007",
                      {"select * from kestros", "where (data between :xdata1 and :xdata2)",
                       "and (codigo_favorecido = 0007)", "order by data, hora"}},
        StatementCase{"FiveDigitCode",
                      9,
                      "10013",
                      {"select * from kestros", "where (data between :xdata1 and :xdata2)",
                       "and (codigo_favorecido = 10013)", "order by data, hora"}}),
    [](const auto& p) { return std::string(p.param.name); });

// 2147483648 is one above the largest signed 32-bit integer and -2147483649 one below the
// smallest. The last code is made of digits outside ASCII, which do not count as digits here.
TEST(LedgerStatementErrors, ACodeThatIsNoNumberNeverReachesTheStatement) {
    TTavikIBQuery q;
    q.sqlAdd("select 1 from rdb$database");
    // Beyond the 32 bits of CODIGO_FAVORECIDO, digits name no payee either.
    for (const char* code : {"", "TODOS", "7) or (1 = 1", "12 34", "-", "+7", "2147483648", "-2147483649",
                             "99999999999999999999", "١٢٣"})
        EXPECT_THROW(prepareLedgerStatement(q, 1, code, kFirst, kLast), LedgerError) << code;
    // The code is refused before the query is touched, so a throw leaves the previous statement
    // whole and not half replaced.
    EXPECT_EQ(q.sql(), std::vector<std::string>{"select 1 from rdb$database"});
}

// Both ends of the signed 32-bit range pass. The value decides and not the length, so a 7 behind a
// long run of zeros is taken as well.
TEST(LedgerStatementErrors, CodesAtTheEndsOfTheColumnAreTaken) {
    for (const char* code : {"2147483647", "-2147483648", "0000000000007", "-0"})
        EXPECT_TRUE(isPlainPayeeCode(code)) << code;
}

TEST(LedgerFields, AreTheTwelveFixedOnesWithLabelsAndFormats) {
    TTavikIBQuery q;
    defineLedgerFields(q);
    const char* expected[][3] = {
        {"CODDH", "Cód DH", ""},           {"DATA", "Data", ""},
        {"HORA", "Hora", ""},              {"CODIGO_FAVORECIDO", "Cód. Fav.", ""},
        {"LOTE", "Lote", ""},              {"HISTORICO", "Histórico", ""},
        {"VALOR", "Valor", "#,###,###,##0.00"}, {"USUARIO", "Usuário", ""},
        {"DOCUMENTO", "Documento", ""},    {"VENDA", "Venda", "#,###,###,##0.00"},
        {"MOTORISTA", "Motorista", ""},    {"CENTRO_CUSTO", "Centro Custo", ""},
    };
    // Stops the test on a wrong count, because the loop below reads positions 0 to 11
    // unconditionally.
    ASSERT_EQ(q.fieldCount(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(q.field(i).fieldName(), expected[i][0]);
        EXPECT_EQ(q.field(i).displayLabel(), expected[i][1]);
        EXPECT_EQ(q.field(i).displayFormat(), expected[i][2]);
    }
    EXPECT_EQ(q.fieldByName("HISTORICO").size(), 100);
    EXPECT_EQ(q.fieldByName("VALOR").alignment(), Alignment::Right);
}

// The statement run for real against a demo database.
class LedgerQueryOnDemo : public test::LedgerOnDemo {
protected:
    // Writes the period as month/day/year literals, so the expected number does not depend on the
    // parameters under test. The condition is appended as it stands and must begin with " and ".
    std::int32_t countWhere(const std::string& condition) const {
        return demo
            .fetch("select count(*) from kestros where data between '02/20/2024' and '03/15/2024'" + condition)
            .value(0, 0)
            .asInteger();
    }
};

TEST_F(LedgerQueryOnDemo, TodosListsThePeriodInDateAndTimeOrderWithBothDaysIncluded) {
    prepareLedgerStatement(q, 0, "", kFirst, kLast);
    q.open();
    // Two empty results would also agree in the next check, so an empty period must fail here
    // first.
    ASSERT_GT(q.recordCount(), 0u);
    EXPECT_EQ(q.recordCount(), static_cast<std::size_t>(countWhere("")));
    EXPECT_EQ(q.fieldByName("DATA").asDateTime(), DateTime::fromDate(2024, 2, 20));
    EXPECT_EQ(q.fieldByName("CODDH").origin(), "\"KESTROS\".\"CODDH\"");
    DateTime previous{};
    for (q.first(); !q.eof(); q.next()) {
        // Day from DATA and ticks from HORA make one moment, so a single comparison covers "order
        // by data, hora": 23:00 on one day still comes before 01:00 on the next.
        const DateTime at{q.fieldByName("DATA").asDateTime().days, q.fieldByName("HORA").asDateTime().ticks};
        EXPECT_LE(previous, at);
        previous = at;
    }
    // The last row lies in the last second of 15 March although the end parameter is midnight,
    // because the period is compared with DATA alone and HORA plays no part.
    EXPECT_EQ(previous, DateTime::fromParts(2024, 3, 15, 23, 59, 59));
}

// The right number of rows could still belong to the wrong payee, so the code of each row is
// checked too.
TEST_F(LedgerQueryOnDemo, AFiveDigitCodeShowsItsOwnPayeeAndNotTheOneOfItsFirstFourDigits) {
    const std::string code = std::to_string(demo.longCode());
    prepareLedgerStatement(q, 1, code, kFirst, kLast);
    q.open();
    EXPECT_EQ(q.recordCount(), static_cast<std::size_t>(countWhere(" and codigo_favorecido = " + code)));
    for (q.first(); !q.eof(); q.next())
        ASSERT_EQ(q.fieldByName("CODIGO_FAVORECIDO").asInteger(), demo.longCode());

    prepareLedgerStatement(q, 1, "0" + std::to_string(demo.cutCode()), kFirst, kLast);
    q.open();
    EXPECT_EQ(q.recordCount(), 5u); // the padded four-digit code is still a number
}

// With the bounds swapped, between is false for every row. That is an open query without rows, not
// an error.
TEST_F(LedgerQueryOnDemo, APeriodThatEndsBeforeItStartsHasNoRows) {
    prepareLedgerStatement(q, 0, "", kLast, kFirst);
    q.open();
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 0u);
}

} // namespace
} // namespace kestros

/*
 * Compares the balances of the ledger window with sums that the demo database works out itself.
 * Most tests prepare and open the ledger statement for a payee and a period, let computeBalances
 * add up the rows and look up the rest, and compare the result with expectedFor or with figures
 * written out by hand. Payee index 0 with an empty code means everyone, and then the sales come
 * from custo instead of the ledger rows. The last two tests need no database: one compares
 * statement texts, the other sums a small table in memory.
 */
#include "LedgerOnDemo.h"

#include "data/fb/DatabaseError.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/Balances.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/OpeningBalance.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kestros {
namespace {

const DateTime kFirst = DateTime::fromDate(2024, 2, 20);
const DateTime kLast = DateTime::fromDate(2024, 3, 15);
// Thousands separator first, then the decimal one.
const NumberSeparators kBr{'.', ','};

// The figures the way a person would check them: aggregates the database
// computes itself, independent of the rows the ledger holds.
struct Expected {
    // The first three cover the period and general covers the whole history. The kestro figure is
    // the sum of valor over the rows whose venda is above zero.
    double sales, period, kestro, general;
};

double number(const TableData& t, std::size_t column) { return t.value(0, column).asDouble(); }

class BalancesOnDemo : public test::LedgerOnDemo {
protected:
    // The condition is appended to a where clause, so it must be empty or start with " and"; the
    // "1 = 1" below gives it something to follow. With allPayees the sales summed from the rows
    // are replaced by those of custo.
    Expected expectedFor(const std::string& payeeCondition, bool allPayees) const {
        const TableData period = demo.fetch(
            "select sum(venda), sum(valor), sum(case when venda > 0 then valor else 0 end) from kestros "
            "where data between '02/20/2024' and '03/15/2024'" + payeeCondition);
        const TableData general = demo.fetch("select sum(valor) from kestros where 1 = 1" + payeeCondition);
        Expected e{number(period, 0), number(period, 1), number(period, 2), number(general, 0)};
        if (allPayees)
            e.sales = number(demo.fetch("select sum(quant * valor_bruto) from custo "
                                        "where referencia >= '2024-02-20' and referencia <= '2024-03-15'"),
                             0);
        return e;
    }

    Balances run(int payeeIndex, const std::string& code) {
        prepareLedgerStatement(q, payeeIndex, code, kFirst, kLast);
        q.open();
        // Leaves the first row on purpose, so that finding the ledger on row 1 afterwards shows
        // that computeBalances moved it back.
        q.last();
        return computeBalances(q, db, payeeIndex, code, kFirst, kLast);
    }

    static void expectNear(const Balances& b, const Expected& e) {
        // The tolerance grows with the figures, as sums of many doubles differ by the order of
        // adding. With a general balance of 1000 and sales of 999 it is 0.002; the 1 keeps it
        // above zero when both are zero.
        const double eps = 1e-6 * (1 + std::abs(e.general) + std::abs(e.sales));
        EXPECT_NEAR(b.sales, e.sales, eps);
        EXPECT_NEAR(b.period, e.period, eps);
        EXPECT_NEAR(b.kestro, e.kestro, eps);
        EXPECT_NEAR(b.general, e.general, eps);
    }
};

TEST_F(BalancesOnDemo, TodosTakesSalesFromCustoAndTheGeneralBalanceOfEveryone) {
    const Balances b = run(0, "");
    const Expected e = expectedFor("", true);
    // With no sales in custo the comparison below would prove nothing, so the demo data must have
    // some.
    ASSERT_NE(e.sales, 0.0);
    expectNear(b, e);
    EXPECT_EQ(q.recNo(), 1); // the ledger is back on its first row
}

TEST_F(BalancesOnDemo, OnePayeeSumsItsRowsAndItsWholeHistory) {
    for (const int code : {demo.longCode(), demo.cutCode()}) {
        const std::string c = std::to_string(code);
        const Balances b = run(1, c);
        expectNear(b, expectedFor(" and codigo_favorecido = " + c, false));
    }
}

TEST_F(BalancesOnDemo, OnlyRowsWithAPositiveSaleCountForTheKestroBalance) {
    // The cut payee's own rows: VENDA NULL, 0, -200, 490 and 1 in the period.
    const Balances b = run(1, std::to_string(demo.cutCode()));
    EXPECT_DOUBLE_EQ(b.sales, 0 + 0 - 200 + 490 + 1);
    EXPECT_DOUBLE_EQ(b.period, 100 + 40 - 15.5 + 12.25 + 0.01);
    // Of the five rows only those with sales of 490 and 1 count here. A NULL, zero or negative
    // sale keeps its value out of this figure but not out of the period's.
    EXPECT_DOUBLE_EQ(b.kestro, 12.25 + 0.01);
    // The extra 1000 lies outside the period, so it shows in the general balance alone.
    EXPECT_DOUBLE_EQ(b.general, 100 + 40 - 15.5 + 12.25 + 0.01 + 1000);
    // The line gives sales, period and kestro in that order; the general balance is not part of
    // it.
    EXPECT_EQ(balanceLine(b, kBr), "291,00 / 136,76 / 12,26");
}

TEST_F(BalancesOnDemo, AnEmptyPeriodGivesZerosAndTodosAsksCustoForTheEmptyPeriodToo) {
    // The dates are swapped, first day after last, so no row can match.
    prepareLedgerStatement(q, 0, "", kLast, kFirst);
    q.open();
    const Balances all = computeBalances(q, db, 0, "", kLast, kFirst);
    EXPECT_EQ(balanceLine(all, kBr), zeroBalanceLine(kBr));
    // Only the general figure is compared, so the custo lookup is left out with false. It ignores
    // the period and keeps its value although the period is empty.
    EXPECT_NEAR(all.general, expectedFor("", false).general, 1e-6 * std::abs(all.general));

    const std::string code = std::to_string(demo.longCode());
    prepareLedgerStatement(q, 1, code, kLast, kFirst);
    q.open();
    EXPECT_EQ(balanceLine(computeBalances(q, db, 1, code, kLast, kFirst), kBr), "0,00 / 0,00 / 0,00");
}

TEST_F(BalancesOnDemo, FailBeforeTheLedgerHasRunAndWhenALookupFails) {
    // The statement has not been prepared or opened yet, so there are no rows to add up.
    EXPECT_THROW(computeBalances(q, db, 0, "", kFirst, kLast), DataSetError);

    prepareLedgerStatement(q, 0, "", kFirst, kLast);
    q.open();
    // Same connection parameters as the working database but a path with no file behind it. The
    // ledger itself is open, so it is the lookup that fails, and the controls must be enabled
    // again on that way out too.
    TTavikIBDatabase gone;
    gone.setDatabaseName(demo.path() + ".missing");
    gone.params() = db.params();
    EXPECT_THROW(computeBalances(q, gone, 0, "", kFirst, kLast), DatabaseError);
    EXPECT_FALSE(q.controlsDisabled()); // the grid follows the ledger again
}

// The balance carried into the period is every earlier entry's, of the payee
// or of everyone, and the period ends on it plus the period's own.
TEST_F(BalancesOnDemo, TheOpeningBalanceIsEveryEntryBeforeTheFirstDayAndTheFinalOneAddsThePeriod) {
    const std::string cut = std::to_string(demo.cutCode());
    // Each case carries the payee twice: as index and code for the ledger, and as the SQL
    // condition for the independent sum.
    for (const auto& [index, code, condition] : {std::tuple<int, std::string, std::string>{0, "", ""},
                                                 {1, cut, " and codigo_favorecido = " + cut}}) {
        const double earlier =
            number(demo.fetch("select sum(valor) from kestros where data < '02/20/2024'" + condition), 0);
        const Balances b = run(index, code);
        EXPECT_NEAR(b.opening, earlier, 1e-6 * (1 + std::abs(earlier))) << "payee " << code;
        EXPECT_DOUBLE_EQ(b.closing(), b.opening + b.period);
        // Gets the same two figures without a ledger query, so they must agree with those that
        // computeBalances found.
        const CarriedBalances carried = carriedBalances(db, index, code, kFirst);
        EXPECT_DOUBLE_EQ(carried.opening, b.opening);
        EXPECT_DOUBLE_EQ(carried.general, b.general);
    }
}

TEST(BalanceStatements, AreTheLookupsOfTheLedgerWindow) {
    EXPECT_EQ(generalBalanceStatement(0, ""), "select sum(valor) from kestros");
    // An index other than 0 adds the payee condition, whatever the index is; the code goes in as
    // written, so "0007" below keeps its zeros.
    EXPECT_EQ(generalBalanceStatement(2, "10013"), "select sum(valor) from kestros where (codigo_favorecido = 10013)");
    // Dates are written month first, and both ends belong to the period.
    EXPECT_EQ(periodSalesStatement(DateTime::fromDate(2012, 12, 1), DateTime::fromDate(2013, 1, 31)),
              "select sum(quant * valor_bruto) from custo where referencia between '12/01/2012' and '01/31/2013'");
    const DateTime first = DateTime::fromDate(2012, 12, 1);
    EXPECT_EQ(laterEntriesStatement(0, "", first), "select sum(valor) from kestros where (data >= '12/01/2012')");
    EXPECT_EQ(laterEntriesStatement(3, "0007", first),
              "select sum(valor) from kestros where (codigo_favorecido = 0007) and (data >= '12/01/2012')");
    EXPECT_EQ(earlierEntriesStatement(3, "0007", first),
              "select sum(valor) from kestros where (codigo_favorecido = 0007) and (data < '12/01/2012')");
    // Fetches the whole sum and the sum from the first day on in a single row; the first less the
    // second is what came before the period. rdb$database is Firebird's one-row table.
    EXPECT_EQ(carriedBalancesStatement(3, "0007", first),
              "select (select sum(valor) from kestros where (codigo_favorecido = 0007)), (select sum(valor) from "
              "kestros where (codigo_favorecido = 0007) and (data >= '12/01/2012')) from rdb$database");
    // The code becomes part of the statement text, so one that is not a plain number is refused,
    // and so is an empty one when a payee is asked for.
    EXPECT_THROW(laterEntriesStatement(1, "7 or 1=1", first), LedgerError);
    EXPECT_THROW(carriedBalancesStatement(1, "", first), LedgerError);
    EXPECT_EQ(zeroBalanceLine(kBr), "0,00 / 0,00 / 0,00");
    EXPECT_EQ(zeroBalanceLine(NumberSeparators{',', '.'}), "0.00 / 0.00 / 0.00");
}

// The in-memory half on its own: views hear once, filtered rows only.
class CountingObserver : public TableObserver {
public:
    void dataChanged() override { ++data; }
    void currentChanged() override { ++current; }
    int data = 0, current = 0;
};

TEST(LedgerRowSums, TellTheViewsOnceAndSumOnlyTheFilteredRows) {
    TableData t;
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    t.addField({"VENDA", DataType::Float, 0, 0, {}});
    t.appendRow({10.0, 100.0});
    t.appendRow({-4.0, Value()});
    t.appendRow({Value(), 7.0});
    t.appendRow({2.5, -1.0});
    MemTable m;
    m.loadData(std::move(t));
    m.last();
    CountingObserver views;
    m.addObserver(&views);

    const Balances all = sumLedgerRows(m);
    // 100 + 7 - 1 = 106, with the NULL sale adding nothing. The period is 10 - 4 + 2.5 = 8.5. The
    // row with a sale of 7 has no value to add, so the kestro figure stays at 10.
    EXPECT_DOUBLE_EQ(all.sales, 106.0);
    EXPECT_DOUBLE_EQ(all.period, 8.5);
    EXPECT_DOUBLE_EQ(all.kestro, 10.0);
    // The general balance needs the database, so summing the rows leaves it at zero.
    EXPECT_EQ(all.general, 0.0);
    EXPECT_EQ(m.recNo(), 1);
    EXPECT_LE(views.data + views.current, 2); // moving to the first row, then one refresh: never per row

    m.setFilter("VALOR < 0");
    m.setFiltered(true);
    const Balances filtered = sumLedgerRows(m);
    // Just the row of -4 passes the filter, and its sale is NULL, so the sales come to zero.
    EXPECT_DOUBLE_EQ(filtered.period, -4.0);
    EXPECT_DOUBLE_EQ(filtered.sales, 0.0);
    // The observer was declared after the table and is destroyed first, so it is taken off before
    // that.
    m.removeObserver(&views);
}

} // namespace
} // namespace kestros

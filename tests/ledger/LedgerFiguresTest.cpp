/*
 * Checks the figures computed from ledger rows without any window: selection sums, their texts,
 * daily balances and the running balance. The fixture's five rows include a NULL amount and two
 * entries on one day, and the expected values are worked out from them by hand. Tests that sort or
 * filter the table do so after their other checks, since both change what later calls see.
 */
#include "FullLedgerRows.h"

#include "data/table/Errors.h"
#include "ledger/ColumnSort.h"
#include "ledger/DailyBalance.h"
#include "ledger/RunningBalance.h"
#include "ledger/SelectionSum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestros {
namespace {

// The thousands separator comes first, then the decimal one.
const NumberSeparators kBr{'.', ','};
// fullLedgerRows() turns NaN into an empty Value, so this stands for NULL in the rows below.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

DateTime day(int d) { return DateTime::fromDate(2024, 3, d); }
DateTime at(int h) { return DateTime::fromTime(h, 0, 0); }

// Five rows in stored order: 10, -4, NULL, 2.5, 1000 (two of them on 5 March).
class LedgerFigures : public ::testing::Test {
protected:
    void SetUp() override {
        ledger.loadData(test::fullLedgerRows({{day(4), at(9), 1, "A", 10, kNull},
                                              {day(5), at(8), 1, "B", -4, kNull},
                                              {day(5), at(9), 1, "C", kNull, kNull},
                                              {day(7), at(9), 1, "D", 2.5, kNull},
                                              {day(9), at(9), 1, "E", 1000, kNull}}));
    }
    MemTable ledger;
};

// Spans count from 0 and include both ends. Spans 2 to 3 and 1 to 2 share row 2 and cover three
// rows: -4, NULL and 2.5 make -1.5, with the NULL row counted but adding nothing. A span past the
// end is cut, so 3 to 40 gives the last two rows, 1002.5.
TEST_F(LedgerFigures, ASelectionCountsEachRowOnceWhateverSpansHoldIt) {
    const struct {
        const char* name;
        std::vector<RowSpan> spans;
        std::size_t rows;
        double valor;
    } cases[] = {
        {"one span", {{0, 1}}, 2, 6},
        {"blocks of two columns over the same rows", {{0, 1}, {0, 1}}, 2, 6},
        {"overlapping, out of order", {{2, 3}, {1, 2}}, 3, -1.5},
        {"one inside another", {{0, 4}, {1, 2}}, 5, 1008.5},
        {"past the last row", {{3, 40}}, 2, 1002.5},
        {"nothing", {}, 0, 0},
    };
    for (const auto& c : cases) {
        const SelectionSum sum = sumOfRows(ledger, c.spans);
        EXPECT_EQ(sum.rows, c.rows) << c.name;
        EXPECT_DOUBLE_EQ(sum.valor, c.valor) << c.name;
    }
    // Positions are the table's order: sorted by VALOR descending, the first two are 1000 and 10.
    sortByField(ledger, "VALOR", true);
    EXPECT_DOUBLE_EQ(sumOfRows(ledger, {{0, 1}}).valor, 1010);
    // A table that was never loaded is an error, not a sum of zero.
    EXPECT_THROW(sumOfRows(MemTable(), {{0, 1}}), DataSetError);
}

TEST(LedgerFigureTexts, CountRowsAndSumInTheWorkstationsFormat) {
    EXPECT_EQ(selectionText({1234, 5678.9}, kBr), "1.234 lançamentos, soma 5.678,90");
    EXPECT_EQ(selectionText({2, -0.5}, NumberSeparators{',', '.'}), "2 lançamentos, soma -0.50");
    // Only 1 takes the singular; 0 has the plural form.
    EXPECT_EQ(shownRowsText(1, kBr), "1 lançamento");
    EXPECT_EQ(shownRowsText(0, kBr), "0 lançamentos");
    EXPECT_EQ(shownRowsText(1000000, kBr), "1.000.000 lançamentos");
    EXPECT_EQ(loadingText(420000, kBr), "Lendo lançamentos… 420.000");
}

TEST_F(LedgerFigures, TheDaysOfAPeriodCarryTheBalanceThroughDaysWithoutEntries) {
    // The opening 100 stands for everything before 5 March, so the 10 of 4 March is not added
    // again. The 5th gives 100 - 4 = 96, the 6th carries 96 on, and the 7th and 8th stand at 98.5.
    const BalanceSeries s = dailyBalances(ledger, 100, day(5), day(8));
    EXPECT_DOUBLE_EQ(s.opening, 100);
    ASSERT_EQ(s.days.size(), 4u); // 5 to 8 March; the rows of 4 and 9 March lie outside
    EXPECT_EQ(s.days[0].day, day(5));
    EXPECT_EQ(s.days[0].entries, 2u);
    EXPECT_DOUBLE_EQ(s.days[0].credits, 0);
    EXPECT_DOUBLE_EQ(s.days[0].debits, -4);
    EXPECT_DOUBLE_EQ(s.days[0].balance, 96);
    EXPECT_EQ(s.days[1].entries, 0u);
    EXPECT_DOUBLE_EQ(s.days[1].balance, 96);
    EXPECT_DOUBLE_EQ(s.days[2].credits, 2.5);
    EXPECT_DOUBLE_EQ(s.days[3].balance, 98.5);

    EXPECT_EQ(describeBalanceDay(s.days[0], WorkstationFormat{}),
              "05/03/2024: saldo 96,00\n2 lançamentos: créditos 0,00, débitos -4,00");
    EXPECT_EQ(describeBalanceDay(s.days[1], WorkstationFormat{}), "06/03/2024: saldo 96,00\nNenhum lançamento");
    // A period that ends before it begins has no days and raises no error.
    EXPECT_TRUE(dailyBalances(ledger, 0, day(8), day(5)).days.empty());

    ledger.setFilter("VALOR > 0");
    ledger.setFiltered(true);
    // The day's NULL amount fails the comparison as well, so the count is 0 and not 1.
    EXPECT_EQ(dailyBalances(ledger, 0, day(5), day(8)).days[0].entries, 0u) << "a filter hides the debit";
}

TEST(LedgerTimeOrder, SortsRowsLoadedInAnyOrderByDateTimeAndIdentifierNullsFirst) {
    TableData t = emptyLedgerTable();
    const auto row = [&](const char* coddh, Value data, Value hora, double valor) {
        t.appendRow({coddh, data, hora, 1, 1, "H", valor, "U", "D", Value(), Value(), "C"});
    };
    // The amounts are powers of two, so every set of rows has a sum of its own and a row out of
    // order shows in the balance.
    row("B", day(2), at(9), 1);
    row("A", day(2), at(9), 2);
    row("Z", day(1), at(10), 4);
    row("N", Value(), at(1), 8);
    row("T", day(2), Value(), 16);
    MemTable ledger;
    ledger.loadData(std::move(t));
    // The result lists stored row numbers: N without a date, Z on the 1st, T without a time on the
    // 2nd, then A before B by identifier.
    EXPECT_EQ(timeOrder(ledger), (std::vector<std::uint32_t>{3, 2, 4, 1, 0}));
    const RunningBalance b = RunningBalance::of(ledger, 0.5);
    // Asked for by stored row number. N comes first in time, so 0.5 + 8 = 8.5; B, stored first,
    // comes last and has the full 0.5 + 31 = 31.5.
    EXPECT_DOUBLE_EQ(*b.afterDataRow(3), 8.5);
    EXPECT_DOUBLE_EQ(*b.afterDataRow(0), 31.5);
    EXPECT_DOUBLE_EQ(b.closing(), 31.5);
}

} // namespace
} // namespace kestros

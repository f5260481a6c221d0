/*
 * Drives the Qt model that stands between the ledger query and its views, and reads back what a
 * view would get. The fixture defines the twelve fields, loads five rows and sets a Brazilian
 * locale; the tests then sort, filter, close or reload the query and expect the model's counts,
 * texts and colours to follow. While the query's controls are disabled the model keeps its last
 * announced row count, and it catches up when they are enabled again.
 */
#include "FullLedgerRows.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/ColumnSort.h"
#include "ledger/LedgerQuery.h"
#include "ledger/widgets/LedgerTableModel.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestros {
namespace {

// Marks a NULL amount in the row lists below, as a plain double has no empty state.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

class LedgerModel : public ::testing::Test {
protected:
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(test::fullLedgerRows({
            {DateTime::fromDate(2024, 3, 5), DateTime::fromTime(8, 5, 3), 12345, "VENDA JOÃO", 1234567.891, 100},
            {DateTime::fromDate(2024, 3, 6), DateTime::fromTime(17, 0, 0), 7, "ESTORNO", 0.0, kNull},
            {DateTime::fromDate(2024, 3, 7), DateTime::fromTime(9, 30, 0), 7, "ADIANTAMENTO", kNull, 0},
            {DateTime::fromDate(2024, 3, 8), DateTime::fromTime(10, 0, 0), 8, "FRETE", -5, -1},
            {DateTime::fromDate(2024, 3, 9), DateTime::fromTime(11, 0, 0), 8, "PREMIO", 0.01, 3},
        }));
        // Set explicitly so that the expected texts do not depend on the locale of the machine
        // that runs the tests.
        model.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    QString text(int row, const char* field) const {
        return model.data(model.index(row, column(field))).toString();
    }
    // Gives the model's column for a field, or -1 when it is not shown. It is looked up on each
    // call because hiding shifts the numbers: without HORA, HISTORICO moves from column 5 to 4.
    int column(const char* field) const {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.fieldAt(c) && model.fieldAt(c)->fieldName() == field)
                return c;
        return -1;
    }

    // Declared before the model, which is built on it. Members are destroyed in reverse order, so
    // the query outlives the model.
    TTavikIBQuery q;
    LedgerTableModel model{q};
};

TEST_F(LedgerModel, StaysConsistentThroughReloadsSortsFiltersAndColumnChanges) {
    // The tester follows the model's signals and checks its counts and indexes as they arrive. In
    // Fatal mode the first inconsistency ends the process, so even steps without an expectation
    // are tested.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 12);
    sortByField(q, "HISTORICO");
    EXPECT_EQ(text(0, "HISTORICO"), QStringLiteral("ADIANTAMENTO"));
    q.setFilter("VALOR > 0");
    q.setFiltered(true);
    // Of 1234567.891, 0, NULL, -5 and 0.01 only the first and the last are above zero; NULL does
    // not pass the filter.
    EXPECT_EQ(model.rowCount(), 2);
    q.setFiltered(false);
    // 5 is the place of HISTORICO among the twelve fields.
    model.setColumnVisible(5, false);
    EXPECT_EQ(model.columnCount(), 11);
    EXPECT_EQ(column("HISTORICO"), -1);
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 11); // fixed fields stay while the query is closed
    q.loadData(test::fullLedgerRows({{DateTime::fromDate(2024, 1, 1), DateTime{}, 1, "X", 1, 1}}));
    EXPECT_EQ(model.rowCount(), 1);
    q.setRecNo(1);
}

TEST_F(LedgerModel, ShowsDatesTimesAndMoneyTheWayTheWorkstationWritesThem) {
    EXPECT_EQ(text(0, "DATA"), QStringLiteral("05/03/2024"));
    EXPECT_EQ(text(0, "HORA"), QStringLiteral("08:05:03"));
    EXPECT_EQ(text(0, "CODIGO_FAVORECIDO"), QStringLiteral("12345"));
    EXPECT_EQ(text(0, "VALOR"), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(text(0, "VENDA"), QStringLiteral("100,00"));
    EXPECT_EQ(text(0, "HISTORICO"), QStringLiteral("VENDA JOÃO"));
    // A NULL amount is shown as empty text, not as 0,00.
    EXPECT_EQ(text(1, "VENDA"), QString());
    EXPECT_EQ(text(3, "VALOR"), QStringLiteral("-5,00"));

    // The field's format settles grouping and the two decimals, the locale supplies the
    // separators: the same value goes from 1.234.567,89 to 1,234,567.89.
    model.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(text(0, "VALOR"), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(text(0, "DATA"), QStringLiteral("3/5/24"));
    // Some versions of the locale data put a narrow no-break space (U+202F) before AM. Turning it
    // into a plain space makes one expected text fit both.
    EXPECT_EQ(text(0, "HORA").replace(QChar(0x202f), QLatin1Char(' ')), QStringLiteral("8:05:03 AM"));

    EXPECT_EQ(model.data(model.index(0, column("VALOR")), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.data(model.index(0, column("HISTORICO")), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(column("HISTORICO"), Qt::Horizontal).toString(), QStringLiteral("Histórico"));
}

// VALOR colours the text of its whole row, not just its own cell: blue above zero, red for zero,
// NULL and negative amounts. The background alternates by position.
TEST_F(LedgerModel, ColoursRowsByRecordNumberAndTextByValor) {
    const QPalette palette = QGuiApplication::palette();
    const QColor blue(0, 0, 255), red(255, 0, 0);
    // VALOR per row: 1234567.891, 0.0, NULL, -5, 0.01.
    const QColor text[] = {blue, red, red, red, blue};
    for (int row = 0; row < model.rowCount(); ++row) {
        const QColor back = palette.color(row % 2 == 0 ? QPalette::Base : QPalette::Button);
        for (int col = 0; col < model.columnCount(); ++col) {
            const QModelIndex i = model.index(row, col);
            EXPECT_EQ(model.data(i, Qt::BackgroundRole).value<QBrush>().color(), back) << row << "," << col;
            EXPECT_EQ(model.data(i, Qt::ForegroundRole).value<QBrush>().color(), text[row]) << row << "," << col;
        }
    }
    // Record numbers follow the current order, not the stored one.
    sortByField(q, "CODIGO_FAVORECIDO");
    // 7 is the lowest code and both of its rows are red, one with 0.0 and one with NULL, so the
    // check holds whichever of them comes first.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), red);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
              palette.color(QPalette::Base));
}

TEST_F(LedgerModel, ShowsOnlyVisibleColumnsInTheGridsOrder) {
    q.fieldByName("HORA").setVisible(false);
    model.dataChanged(); // as the table tells its views after a change
    EXPECT_EQ(model.columnCount(), 11);
    EXPECT_EQ(column("HORA"), -1);

    std::vector<LedgerColumn> grid(3);
    grid[0].fieldName = "VALOR";
    // An unknown name gets no model column but keeps its place in the grid. DATA is therefore
    // model column 1 and grid index 2, and grid index 1 maps to -1.
    grid[1].fieldName = "NOT_A_FIELD";
    grid[2].fieldName = "DATA";
    model.setColumns(grid);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.fieldAt(0)->fieldName(), "VALOR");
    EXPECT_EQ(model.fieldAt(1)->fieldName(), "DATA");
    EXPECT_EQ(model.gridIndexOf(1), 2u);
    EXPECT_EQ(model.modelColumnOf(1), -1);
}

// Between disableControls and enableControls the model still reports five rows while the query
// holds one. Row 0 reads the new data; row 4 no longer exists and must give an invalid value
// instead of reading past the end.
TEST_F(LedgerModel, ShowsNothingForRowsThatWentWhileTheViewsWereDetached) {
    q.disableControls();
    q.loadData(test::fullLedgerRows({{DateTime::fromDate(2024, 1, 1), DateTime{}, 1, "ONLY", 1, 1}}));
    EXPECT_EQ(model.rowCount(), 5); // as last told
    EXPECT_EQ(text(0, "HISTORICO"), QStringLiteral("ONLY"));
    EXPECT_FALSE(model.data(model.index(4, 0)).isValid());
    q.enableControls();
    EXPECT_EQ(model.rowCount(), 1);
}

} // namespace
} // namespace kestros

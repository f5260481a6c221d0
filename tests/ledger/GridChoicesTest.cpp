/*
 * Drives a real, shown LedgerGrid with simulated clicks and keys, over eight rows held in memory.
 * A test acts on the grid or on the query beneath it, then reads the outcome back through the
 * grid's model, its header and the line of text below. The expected figures all come from
 * eightDaysOfMarch(), so a change to those amounts or histories changes the sums and sort results
 * here. Columns are looked up by field name at each use, because hiding or moving one shifts the
 * sections of others.
 */
#include "FullLedgerRows.h"

#include "data/format/NumberFormat.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/GridColumns.h"
#include "ledger/LedgerQuery.h"
#include "ledger/RunningBalance.h"
#include "ledger/widgets/GridStatusLine.h"
#include "ledger/widgets/LedgerGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>


namespace kestros {
namespace {

// The main window's grid, columns and all, with the line under it.
class GridChoices : public ::testing::Test {
protected:
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(test::fullLedgerRows(test::eightDaysOfMarch()));
        grid.setTable(&q);
        grid.ledgerModel()->setWorkstationFormat(WorkstationFormat{}); // Brazil's
        grid.setDefaultGridColumns(ledgerWindowColumns());
        grid.restoreDefaultColumns();
        grid.resize(1400, 300);
        grid.show();
        // visualRect() and the header positions used for clicks need a laid-out window. A failed
        // ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Takes the table away from the grid while query, grid and line all still exist.
    void TearDown() override { grid.setTable(nullptr); }

    // Section of the field in the header and model, which counts shown columns only. It is -1 for
    // an unknown field and also for a hidden one, as the SALDO test relies on.
    int sectionOf(std::string_view field) const {
        for (std::size_t g = 0; g < grid.gridColumnCount(); ++g)
            if (grid.gridColumn(g).fieldName == field)
                return grid.ledgerModel()->modelColumnOf(g);
        return -1;
    }
    // Index among all grid columns, hidden ones included, so it is not interchangeable with
    // sectionOf(). It throws instead of handing a bad index to the grid.
    std::size_t gridIndexOf(std::string_view field) const {
        for (std::size_t g = 0; g < grid.gridColumnCount(); ++g)
            if (grid.gridColumn(g).fieldName == field)
                return g;
        throw std::runtime_error("no column");
    }
    // Text as displayed; row counts from 0 in the order now on screen, after any sort and filter.
    QString cell(int row, std::string_view field) const {
        return grid.model()->data(grid.model()->index(row, sectionOf(field))).toString();
    }
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // grid itself.
    void clickCell(int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect r = grid.visualRect(grid.model()->index(row, sectionOf("HISTORICO")));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, r.center());
    }
    // Clicks four pixels inside the title's left edge. This works only for a title within the
    // visible part of the header.
    void clickTitle(std::string_view field) {
        QHeaderView* h = grid.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(sectionOf(field)) + 4, h->height() / 2));
    }

    // The order of these members matters: line is built from grid, and destruction runs backwards,
    // so the query outlives the grid.
    TTavikIBQuery q;
    LedgerGrid grid;
    GridStatusLine line{grid};
};

TEST_F(GridChoices, ShiftAndCtrlChooseRowsWhoseSumTheLineUnderTheGridTells) {
    EXPECT_EQ(line.text(), QStringLiteral("8 lançamentos"));
    clickCell(1);
    EXPECT_TRUE(grid.selectedRowSpans().empty()) << "a click marks one cell, not a choice of rows";
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(line.text(), QStringLiteral("8 lançamentos"));

    clickCell(3, Qt::ShiftModifier);
    ASSERT_EQ(grid.selectedRowSpans().size(), 1u);
    EXPECT_EQ(grid.selectedRowSpans()[0].first, 1u);
    EXPECT_EQ(grid.selectedRowSpans()[0].last, 3u);
    // recNo() counts from 1 and grid rows from 0, so row 3 is record 4.
    EXPECT_EQ(q.recNo(), 4) << "the current row is the one the cursor is on";
    // Rows 1 to 3 hold -1, 30 and -3, together 26.
    EXPECT_EQ(line.text(), QStringLiteral("3 lançamentos, soma 26,00"));

    clickCell(6, Qt::ControlModifier);
    // Row 6 adds 70 to make 96. It forms a span of its own because rows 4 and 5 between are not
    // chosen.
    EXPECT_EQ(grid.selectedRowSpans().size(), 2u);
    EXPECT_EQ(q.recNo(), 7);
    EXPECT_EQ(line.text(), QStringLiteral("4 lançamentos, soma 96,00"));

    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(q.recNo(), 8);
    EXPECT_FALSE(grid.selectedRowSpans().empty());

    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    // The positive amounts make 160 and the negative ones -16, hence 144.
    EXPECT_EQ(line.text(), QStringLiteral("8 lançamentos, soma 144,00"));

    // A filter in memory leaves fewer rows, and the reset drops the choice.
    q.setFilter("VALOR > 0");
    // Only 10, 30, 50 and 70 pass, and with no choice left the line goes back to the plain count.
    q.setFiltered(true);
    EXPECT_EQ(line.text(), QStringLiteral("4 lançamentos"));
}

TEST_F(GridChoices, ASecondClickOnATitleSortsDescendingAndTheTitleSaysWhichWay) {
    QHeaderView* titles = grid.horizontalHeader();
    EXPECT_FALSE(titles->isSortIndicatorShown());
    clickTitle("HISTORICO");
    EXPECT_EQ(cell(0, "HISTORICO"), QStringLiteral("ABONO"));
    EXPECT_TRUE(titles->isSortIndicatorShown());
    EXPECT_EQ(titles->sortIndicatorSection(), sectionOf("HISTORICO"));
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(grid.sortOrder(), (LedgerGrid::Sort{"HISTORICO", false}));

    clickTitle("HISTORICO");
    EXPECT_EQ(cell(0, "HISTORICO"), QStringLiteral("ZECA"));
    EXPECT_EQ(cell(7, "HISTORICO"), QStringLiteral("ABONO"));
    // The cursor stands on the first row of the new order, here ZECA.
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);

    // A third click returns to ascending; there is no unsorted state in the cycle.
    clickTitle("HISTORICO");
    EXPECT_EQ(cell(0, "HISTORICO"), QStringLiteral("ABONO"));
    clickTitle("VALOR");
    // HISTORICO stood ascending just before, so a direction flipped regardless of the title would
    // put 70,00 first.
    EXPECT_EQ(cell(0, "VALOR"), QStringLiteral("-7,00")) << "another title starts ascending";
    EXPECT_EQ(titles->sortIndicatorSection(), sectionOf("VALOR"));

    // The mark follows its column when columns come and go.
    grid.setGridColumnVisible(gridIndexOf("DATA"), false);
    // DATA stands left of VALOR, so hiding it lowers VALOR's section by one and the mark has to
    // move with it.
    EXPECT_EQ(titles->sortIndicatorSection(), sectionOf("VALOR"));
}

TEST_F(GridChoices, ATitleDraggedElsewhereMovesItsColumn) {
    QHeaderView* titles = grid.horizontalHeader();
    grid.setGridColumnVisible(gridIndexOf("LOTE"), false); // a hidden column keeps its place
    titles->moveSection(sectionOf("VALOR"), 0);
    // Lets events queued by the move run before the column order is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.gridColumn(0).fieldName, "VALOR");
    // VALOR goes from place 4 to 0 and pushes only the columns that stood before it, so LOTE stays
    // at 6.
    EXPECT_EQ(grid.gridColumn(6).fieldName, "LOTE");
    EXPECT_FALSE(grid.gridColumn(6).visible);
    EXPECT_EQ(grid.shownColumns().front().fieldName, "VALOR");
    // The move ends up in the grid's own column order, so the header must drop its private
    // reordering; keeping both would shift the column twice.
    for (int v = 0; v < titles->count(); ++v)
        EXPECT_EQ(titles->logicalIndex(v), v) << "the titles stand in their plain order again";
    EXPECT_EQ(cell(0, "VALOR"), QStringLiteral("10,00"));
}

TEST_F(GridChoices, TheRunningBalanceRunsFromTheOpeningBalanceInTimeOrderUnderAnySort) {
    // Checks the model's indexes and signals through every change below, and aborts the test
    // program on a violation.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(sectionOf("SALDO"), -1) << "hidden at first";
    grid.setGridColumnVisible(gridIndexOf("SALDO"), true);
    ASSERT_GE(sectionOf("SALDO"), 0);
    EXPECT_EQ(grid.model()->headerData(sectionOf("SALDO"), Qt::Horizontal).toString(), QStringLiteral("Saldo"));
    EXPECT_EQ(cell(0, "SALDO"), QString()) << "nothing to show before the opening balance is known";

    grid.ledgerModel()->setOpeningBalance(1000);
    // From 1000 the amounts are added day by day: 1000 + 10 = 1010, then - 1 = 1009, then + 30 =
    // 1039, down to 1144.
    const char* inTime[] = {"1.010,00", "1.009,00", "1.039,00", "1.036,00",
                            "1.086,00", "1.081,00", "1.151,00", "1.144,00"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(cell(row, "SALDO").toStdString(), inTime[row]);
    const auto align = grid.model()->data(grid.model()->index(0, sectionOf("SALDO")), Qt::TextAlignmentRole);
    // Alignment is a set of flags and may hold a vertical part too, so only the right-hand bit is
    // tested.
    EXPECT_TRUE(align.value<Qt::Alignment>() & Qt::AlignRight);

    // Sorted by history, each row keeps the balance of its day.
    clickTitle("HISTORICO");
    EXPECT_EQ(cell(0, "HISTORICO"), QStringLiteral("ABONO"));
    EXPECT_EQ(cell(0, "SALDO"), QStringLiteral("1.009,00"));
    // Its own title sorts by the moment it runs in, latest first on a second
    // click (it lies past the grid's right edge, so the click is the grid's own).
    grid.sortByGridColumn(gridIndexOf("SALDO"));
    // Not a sort by amount: 1.009,00 is smaller but belongs to the second day. Likewise the
    // descending sort starts with 1.144,00 of the last day, not with the larger 1.151,00.
    EXPECT_EQ(cell(0, "SALDO"), QStringLiteral("1.010,00"));
    grid.sortByGridColumn(gridIndexOf("SALDO"));
    EXPECT_EQ(cell(0, "SALDO"), QStringLiteral("1.144,00"));

    // The title tells when rows are left out, and the balance sums only the rows shown.
    const auto tip = [&] {
        return grid.model()->headerData(sectionOf("SALDO"), Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    EXPECT_FALSE(tip().contains(QStringLiteral("Filtro")));
    // There are two separate reasons for the notice: this flag, set from outside, and the table's
    // own filter, tried next.
    grid.ledgerModel()->setStatementFiltered(true);
    EXPECT_TRUE(tip().startsWith(QStringLiteral("Filtro ligado"))) << tip().toStdString();
    grid.ledgerModel()->setStatementFiltered(false);
    q.setFilter("VALOR < 0");
    q.setFiltered(true);
    EXPECT_TRUE(tip().startsWith(QStringLiteral("Filtro ligado")));
    EXPECT_EQ(cell(0, "SALDO"), QStringLiteral("984,00")) << "latest first: 1000 -1 -3 -5 -7";

    grid.ledgerModel()->setOpeningBalance(std::nullopt);
    // Without an opening balance the column goes blank again; it does not count from zero.
    EXPECT_EQ(cell(0, "SALDO"), QString());
}

} // namespace
} // namespace kestros

// The ledger window's tools beyond its first form, end to end on the demo
// databases: the balances carried in and out, the running balance, the
// columns as the user left them, the chart.
#include "FormPrincipalFixture.h"
#include "ReportWindow.h"

#include "ledger/GridColumnRecord.h"
#include "ledger/GridColumns.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UCampos.h"
#include "ledger/widgets/UGrafico.h"
#include "reports/pages/PreparedReport.h"
#include "reports/widgets/PreviewWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace kestros {
namespace {

using test::demoCentre;
using test::kBrazil;
using test::numberOf;
using test::whenShown;

// The quotes are part of the result, so it can be pasted straight into a condition. The month
// comes first because Firebird reads a date with slashes that way: 5 March 2024 gives
// '03/05/2024'. Any time of day in the value is dropped.
std::string mmddyyyy(DateTime d) {
    int y = 0, m = 0, day = 0;
    d.toDate(y, m, day);
    char text[16];
    std::snprintf(text, sizeof text, "'%02d/%02d/%04d'", m, day, y);
    return text;
}

// Each test starts with the window open on BORVEX and its last days queried. Expected figures come
// from sum(), which asks the database directly, so the labels are checked against something the
// window did not calculate.
class LedgerWindowTest : public test::FormPrincipalFixture {
protected:
    void SetUp() override {
        FormPrincipalFixture::SetUp();
        // The snapshots must exist before open(), because the window fills its lists from them
        // while opening.
        place_.writeHostSnapshots();
        open();
        const demo::DemoCentre& borvex = demoCentre("BORVEX");
        // Both ends count, so 20 days back gives a period of 21 days, the number the chart test
        // expects.
        first_ = DateTime{borvex.stats.lastDay.days - 20, 0};
        last_ = borvex.stats.lastDay;
        query(first_, last_);
        ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    }

    LedgerGrid& grid() { return control<LedgerGrid>("Grade"); }
    std::string label(const char* name) { return control<QLabel>(name).text().toStdString(); }
    // Gives the position among the grid's own columns, which is not the model's column number;
    // ledgerModel()->modelColumnOf() converts it. An unknown field throws, so a test fails there
    // instead of going on with a wrong column.
    std::size_t gridIndexOf(const std::string& field) {
        for (std::size_t g = 0; g < grid().gridColumnCount(); ++g)
            if (grid().gridColumn(g).fieldName == field)
                return g;
        throw std::runtime_error("no column " + field);
    }
    // What Firebird sums for the payee condition ("" for everyone).
    double sum(const std::string& where) const {
        // A sum over no rows is null in SQL; coalesce makes it 0, so an empty period still
        // compares as a number.
        return numberOf(borvex_, "select coalesce(sum(valor), 0) from kestros where " + where);
    }
    // "between" includes both days, while the opening balance uses "data <" the first one, so no
    // entry is counted twice or left out.
    std::string period() const { return "data between " + mmddyyyy(first_) + " and " + mmddyyyy(last_); }
    // The user ticks "Saldo" in the field chooser.
    void showRunningBalance() {
        // Set up before the click, since the click is what brings the chooser up.
        whenShown<TFormCampos>([](TFormCampos& chooser) {
            QListWidget& list = chooser.checkList();
            // "Saldo" is taken to be the last entry of the list; a field added after it would be
            // ticked instead.
            list.item(list.count() - 1)->setCheckState(Qt::Checked);
            chooser.close();
        });
        QTest::mouseClick(&control<QPushButton>("BtCampos"), Qt::LeftButton);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(test::waitFor([&] { return grid().isGridColumnVisible(gridIndexOf("SALDO")); }));
    }

    const std::string borvex_ = demoCentre("BORVEX").database;
    DateTime first_, last_;
};

TEST_F(LedgerWindowTest, TheOpeningBalanceIsWhatCameBeforeTheFirstDayAndTheFinalOneAddsThePeriod) {
    EXPECT_EQ(label("Label3"), "Saldo Anterior:");
    EXPECT_EQ(label("Label6"), "Saldo Final:");
    const double opening = sum("data < " + mmddyyyy(first_));
    EXPECT_EQ(label("LSaldoAnterior"), formatBalance(opening, kBrazil));
    EXPECT_EQ(label("LSaldoFinal"), formatBalance(opening + sum(period()), kBrazil));

    // One payee: what that payee carried and ends on.
    const int entry = indexStartingWith("CFavorecidos", "0");
    pick("CFavorecidos", entry);
    // The labels are checked straight after the pick, with no click on BtConsultar: choosing a
    // payee must query by itself.
    const std::string code = form_->state().payeeCode;
    const std::string payee = " and codigo_favorecido = " + code;
    const double payeeOpening = sum("data < " + mmddyyyy(first_) + payee);
    EXPECT_EQ(label("LSaldoAnterior"), formatBalance(payeeOpening, kBrazil));
    EXPECT_EQ(label("LSaldoFinal"), formatBalance(payeeOpening + sum(period() + payee), kBrazil));
}

TEST_F(LedgerWindowTest, TheRunningBalanceEndsOnTheFinalBalanceAndPrintsInTheListReport) {
    showRunningBalance();
    TTavikIBQuery& ledger = form_->Qry_Kestros();
    ASSERT_GT(ledger.recordCount(), 2u);
    const int column = grid().ledgerModel()->modelColumnOf(gridIndexOf("SALDO"));
    ASSERT_GE(column, 0);
    // The last row carries the opening balance plus every entry of the period. With an opening of
    // 100 and entries of 20 and -5, the rows show 120 and 115, and 115 is the final balance.
    const QModelIndex last = grid().model()->index(static_cast<int>(ledger.recordCount()) - 1, column);
    EXPECT_EQ(grid().model()->data(last).toString().toStdString(), label("LSaldoFinal")) << "rows by date and time";
    EXPECT_GE(grid().columnViewportPosition(column), 0) << "the column asked for is scrolled into sight";

    // Kept as displayed text, so the report must match the grid row by row, formatting included.
    std::vector<std::string> balances;
    for (int row = 0; row < static_cast<int>(ledger.recordCount()); ++row)
        balances.push_back(grid().model()->data(grid().model()->index(row, column)).toString().toStdString());
    // Without this flag the test would pass even if no preview ever came up, as the checks inside
    // the handler would not run.
    bool previewed = false;
    whenShown<reports::PreviewWindow>([&](reports::PreviewWindow& p) {
        EXPECT_TRUE(test::waitFor([&] { return p.report() && p.report()->finished(); }));
        EXPECT_EQ(test::firstText(*p.report(), "Titulo_SALDO"), "Saldo");
        EXPECT_EQ(test::rowTexts(*p.report(), "SALDO"), balances);
        previewed = true;
        p.close();
    });
    // Both handlers are in place before the click that starts the chain: the button drops the
    // menu, and its entry opens the preview.
    whenShown<QMenu>([](QMenu& menu) {
        QAction* action = menu.findChild<QAction*>(QStringLiteral("Imprimir1"));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    });
    QTest::mouseClick(&control<QPushButton>("BtImprimir"), Qt::LeftButton);
    EXPECT_TRUE(test::waitFor([&] { return previewed; }));
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

TEST_F(LedgerWindowTest, TheNextOpeningShowsTheColumnsAsTheUserLeftThem) {
    showRunningBalance();
    grid().setGridColumnVisible(gridIndexOf("LOTE"), false);
    QHeaderView* titles = grid().horizontalHeader();
    // moveSection takes visual positions, not model columns; the two agree here as long as no
    // section has been moved yet. The resize below does take a model column.
    titles->moveSection(grid().ledgerModel()->modelColumnOf(gridIndexOf("VALOR")), 0);
    // Lets the move's pending events run before the model column of HISTORICO is looked up.
    QCoreApplication::processEvents();
    titles->resizeSection(grid().ledgerModel()->modelColumnOf(gridIndexOf("HISTORICO")), 300);
    const std::vector<GridColumn> left = grid().gridColumns();
    ASSERT_EQ(left.front().fieldName, "VALOR");

    form_->close();
    // Deferred deletions are not run by a plain processEvents at this level, so they are sent
    // explicitly; the closed window is gone before the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    EXPECT_EQ(grid().gridColumns(), left);
    EXPECT_EQ(grid().columnWidth(grid().ledgerModel()->modelColumnOf(gridIndexOf("HISTORICO"))), 300);
    EXPECT_EQ(grid().shownColumns().front().fieldName, "VALOR");

    // A damaged value, or a field the grid has not, is passed over; the rest holds.
    form_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        // Written between closing and reopening, so the next opening reads these values and the
        // closing window cannot overwrite them.
        GridColumnRecord layout(gridLayoutSubkey("FormPrincipal", "Grade"));
        layout.writeText("HISTORICO", "largo");
        layout.writeText("CAMPO_QUE_NAO_EXISTE", "0,10");
        GridColumnRecord(gridColumnSubkey("FormPrincipal", "Grade")).writeText("LOTE", "talvez");
    }
    open();
    EXPECT_EQ(grid().gridColumns().front().fieldName, "VALOR");
    EXPECT_EQ(grid().gridColumn(gridIndexOf("HISTORICO")).width, 425) << "its default width";
    // The user had hidden LOTE, so seeing it again shows that the unreadable value was dropped,
    // not taken as hidden.
    EXPECT_TRUE(grid().isGridColumnVisible(gridIndexOf("LOTE"))) << "its default visibility";
    EXPECT_TRUE(grid().isGridColumnVisible(gridIndexOf("SALDO")));
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

TEST_F(LedgerWindowTest, TheChartDrawsTheQueryAndFollowsTheCentre) {
    QTest::mouseClick(&control<QPushButton>("BtGrafico"), Qt::LeftButton);
    TFormGrafico* chart = form_->grafico();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(chart->isModal());
    ASSERT_TRUE(chart->drawn());
    // One point for each day of the period, first and last included: 20 + 1.
    EXPECT_EQ(chart->series().days.size(), 21u);
    EXPECT_EQ(formatBalance(chart->series().opening, kBrazil), label("LSaldoAnterior"));
    EXPECT_EQ(formatBalance(chart->series().days.back().balance, kBrazil), label("LSaldoFinal"));
    EXPECT_EQ(chart->chartView().chart()->title(), QStringLiteral("TODOS - BORVEX"));

    // Another centre, queried: the chart is that centre's.
    const int litoral = indexStartingWith("CCDs", "LITORAL");
    pick("CCDs", litoral);
    control<QPushButton>("BtConsultar").click();
    // The chart stays open beside the window and is redrawn after the query; its title tells when
    // the new centre has arrived.
    ASSERT_TRUE(test::waitFor([&] {
        return chart->chartView().chart()->title() == QStringLiteral("TODOS - LITORAL");
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(formatBalance(chart->series().days.back().balance, kBrazil), label("LSaldoFinal"));
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

} // namespace
} // namespace kestros

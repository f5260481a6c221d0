/*
 * Checks the balance chart against a grid that holds three fixed rows of March 2024. The fixture
 * loads the rows into the query, hands the query to the grid, sets an opening balance of 500 on
 * the grid's model and gives the chart its period. The chart draws from the grid, so a test
 * changes the filter or the opening balance there and then looks at the chart. Redraws wait in the
 * event queue, which is why both tests run processEvents before they read or export it.
 */
#include "FullLedgerRows.h"
#include "support/TempDir.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UGrafico.h"

#include <QChartView>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QLineSeries>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace kestros {
namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

DateTime march(int d) { return DateTime::fromDate(2024, 3, d); }
// Local noon in milliseconds since the epoch, the unit of the chart's time axis that hoverText
// takes.
double noon(int d) { return static_cast<double>(QDateTime(QDate(2024, 3, d), QTime(12, 0)).toMSecsSinceEpoch()); }

class BalanceChart : public ::testing::Test {
protected:
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(test::fullLedgerRows({{march(2), DateTime::fromTime(9, 0, 0), 1, "A", 100, kNull},
                                         {march(2), DateTime::fromTime(10, 0, 0), 1, "B", -30, kNull},
                                         {march(4), DateTime::fromTime(9, 0, 0), 1, "C", 12.5, kNull}}));
        grid.setTable(&q);
        grid.ledgerModel()->setWorkstationFormat(WorkstationFormat{}); // Brazil's
        grid.ledgerModel()->setOpeningBalance(500);
        chart.setPeriod({march(1), march(5), "TODOS - BORVEX"});
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    }
    void TearDown() override { grid.setTable(nullptr); }

    QLineSeries& balanceLine() const {
        // Looked up by name on each call, so a test holds no series from before a redraw.
        for (QAbstractSeries* s : chart.chartView().chart()->series())
            if (s->name() == QStringLiteral("Saldo"))
                return *qobject_cast<QLineSeries*>(s);
        throw std::runtime_error("no balance line");
    }

    TTavikIBQuery q;
    LedgerGrid grid;
    // Built from the grid, so it is declared after it and destroyed before it.
    TFormGrafico chart{grid};
};

TEST_F(BalanceChart, DrawsTheBalanceDayByDayFromTheOpeningBalanceAndFollowsTheGrid) {
    QCoreApplication::processEvents(); // the one redraw after the period came
    ASSERT_TRUE(chart.drawn());
    ASSERT_EQ(chart.series().days.size(), 5u);
    const QList<QPointF> points = balanceLine().points();
    ASSERT_EQ(points.size(), 6) << "the opening balance, then every day";
    EXPECT_DOUBLE_EQ(points[0].y(), 500);
    EXPECT_DOUBLE_EQ(points[1].y(), 500);
    // Point 0 is the opening balance and point 1 is 1 March, so this is 2 March: 500 + 100 - 30 =
    // 570. The 12.5 of 4 March brings the last point to 582.5.
    EXPECT_DOUBLE_EQ(points[2].y(), 570);
    EXPECT_DOUBLE_EQ(points[5].y(), 582.5);
    EXPECT_EQ(chart.chartView().chart()->title(), QStringLiteral("TODOS - BORVEX"));

    // One hour past noon still gives the figures of the whole day, so the pointer need not be
    // exactly on a point.
    EXPECT_EQ(chart.hoverText(noon(2) + 3600000).toStdString(),
              "02/03/2024: saldo 570,00\n2 lançamentos: créditos 100,00, débitos -30,00");
    EXPECT_EQ(chart.hoverText(noon(3)).toStdString(), "03/03/2024: saldo 570,00\nNenhum lançamento");
    EXPECT_EQ(chart.hoverText(points[0].x()).toStdString(), "Saldo anterior: 500,00");

    // A filter on the rows and a new opening balance: one redraw for both.
    q.setFilter("VALOR > 0");
    q.setFiltered(true);
    // The filter drops the -30 row, so the line now ends on 0 + 100 + 12.5 = 112.5.
    grid.ledgerModel()->setOpeningBalance(0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(balanceLine().points().back().y(), 112.5);

    // No opening balance yet: nothing drawn, and the window says why.
    grid.ledgerModel()->setOpeningBalance(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(chart.drawn());
    EXPECT_TRUE(balanceLine().points().isEmpty());
}

TEST_F(BalanceChart, ExportsAsPngAndAsAPdfWhoseTextsReadBack) {
    QCoreApplication::processEvents();
    test::TempDir dir;
    const QString png = QString::fromStdString((dir / "saldo.png").string());
    const QString pdf = QString::fromStdString((dir / "saldo.pdf").string());
    chart.exportPng(png);
    const QImage image(png);
    // The picture has the size of the chart view, so it follows the size of the window.
    EXPECT_EQ(image.size(), chart.chartView().size());
    chart.exportPdf(pdf);
#ifdef _WIN32
    // Under wine the PDF reader is a Linux program, which a Windows one cannot
    // start; the file is still there, and a PDF.
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
#else
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so the test needs that program on the path. The
    // "-" argument sends the text to standard output.
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("TODOS - BORVEX"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Saldo"))) << words.toStdString();
#endif
    // The folders in this path do not exist, so the picture cannot be written, and that must come
    // out as an exception.
    EXPECT_THROW(chart.exportPng(QString::fromStdString((dir / "no" / "such" / "x.png").string())), LedgerError);
}

} // namespace
} // namespace kestros

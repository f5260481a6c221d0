#pragma once

#include "ledger/DailyBalance.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QLabel;
class QPushButton;

class QAreaSeries;
class QChart;
class QChartView;
class QDateTimeAxis;
class QGraphicsItem;
class QLineSeries;
class QValueAxis;

namespace kestros {

class LedgerGrid;
class LedgerTableModel;

// What the rows of the grid were asked for: the chart's days and its title.
struct BalanceChartPeriod {
    DateTime first;
    DateTime last;
    std::string title; // who and where, e.g. "TODOS - BORVEX"
};

// "Gráfico": the balance over the period as a line, day by day from the
// opening balance, and each day's credits and debits as bars under it, for
// the rows the ledger grid shows (its payee, its filters, its centre).
// Hovering the line tells the day, its balance and its entries; the chart
// exports as PNG and PDF.
//
// A window beside the main one, not modal: it follows the grid, redrawing
// once after the grid's rows or its opening balance change, and the period
// given by setPeriod. The grid must outlive it (the main window owns both).
// UI thread only.
class TFormGrafico : public QDialog {
    Q_OBJECT
public:
    explicit TFormGrafico(LedgerGrid& grid, QWidget* parent = nullptr);
    ~TFormGrafico() override;

    void setPeriod(BalanceChartPeriod period);
    // Draws the chart from the grid as it stands now.
    void refresh();

    // What the chart shows: the days drawn, and whether the opening balance
    // was known (without it nothing is drawn).
    const BalanceSeries& series() const { return series_; }
    bool drawn() const { return drawn_; }
    // The hover text of the day nearest to a point of the line, in the chart's
    // coordinates (milliseconds since the epoch); empty when nothing is drawn.
    QString hoverText(double x) const;

    // Writes the chart as it shows now; throws LedgerError when the file
    // cannot be written.
    void exportPng(const QString& path) const;
    void exportPdf(const QString& path) const;

    QChartView& chartView() const { return *view_; }

signals:
    // An export from the buttons failed; the message says why. Nothing else
    // tells the user.
    void exportFailed(const QString& message);

public:
private:
    void watchModel();
    void scheduleRefresh();
    void askAndExport(bool pdf);
    void onHovered(const QPointF& point, bool entered);

    LedgerGrid& grid_;
    QPointer<LedgerTableModel> watched_; // the grid's model whose changes redraw the chart
    BalanceChartPeriod period_;
    BalanceSeries series_;
    bool drawn_ = false;
    bool refreshPending_ = false;

    // Owned by the chart, which the view owns; the view is a child widget.
    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QLineSeries* balance_ = nullptr;
    QAreaSeries* credits_ = nullptr;
    QAreaSeries* debits_ = nullptr;
    QGraphicsItem* bars_ = nullptr; // the day's bars, a child item of the chart
    QDateTimeAxis* days_ = nullptr;
    QValueAxis* balanceAxis_ = nullptr;
    QValueAxis* movementAxis_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* btPng_ = nullptr;
    QPushButton* btPdf_ = nullptr;
};

} // namespace kestros

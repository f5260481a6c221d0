#include "ledger/widgets/UGrafico.h"

#include "data/format/NumberFormat.h"
#include "ledger/LedgerError.h"
#include "ledger/widgets/LedgerGrid.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDate>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kestros {
namespace {

constexpr double kDayMs = 86400000.0;

// A day on the chart's axis, which writes local dates: its noon, far from
// any clock change that would move it to the day before or after.
double noonOf(std::int32_t days) {
    int y = 0, m = 0, d = 0;
    DateTime{days, 0}.toDate(y, m, d);
    return static_cast<double>(QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch());
}

QDateTime axisTime(double ms) { return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms)); }

// Bars drawn as one filled outline per kind: up at each day's sum, back to
// zero between days.
QList<QPointF> barOutline(const BalanceSeries& s, bool creditsSide) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(s.days.size() * 4));
    for (const BalanceDay& d : s.days) {
        const double v = creditsSide ? d.credits : d.debits;
        const double x = noonOf(d.day.days);
        const double half = kDayMs * 0.35;
        points << QPointF(x - half, 0) << QPointF(x - half, v) << QPointF(x + half, v) << QPointF(x + half, 0);
    }
    return points;
}

// An axis range that shows every value with a little room, and zero.
void fitRange(QValueAxis& axis, double low, double high) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    const double room = (high - low) * 0.05;
    if (room <= 0) {
        axis.setRange(low - 1, high + 1);
        return;
    }
    axis.setRange(low - room, high + room);
    axis.applyNiceNumbers();
}

} // namespace

TFormGrafico::TFormGrafico(LedgerGrid& grid, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      grid_(grid) {
    setObjectName(QStringLiteral("FormGrafico"));
    setWindowTitle(QStringLiteral("Gráfico do saldo"));
    setModal(false);
    resize(900, 520);

    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setAnimationOptions(QChart::NoAnimation); // a million rows redraw at once, not over a second

    auto* creditLine = new QLineSeries;
    auto* creditBase = new QLineSeries;
    credits_ = new QAreaSeries(creditLine, creditBase);
    credits_->setName(QStringLiteral("Créditos do dia"));
    credits_->setColor(QColor(0, 0, 255, 110));
    credits_->setBorderColor(QColor(0, 0, 255));
    auto* debitLine = new QLineSeries;
    auto* debitBase = new QLineSeries;
    debits_ = new QAreaSeries(debitLine, debitBase);
    debits_->setName(QStringLiteral("Débitos do dia"));
    debits_->setColor(QColor(255, 0, 0, 110));
    debits_->setBorderColor(QColor(255, 0, 0));
    balance_ = new QLineSeries;
    balance_->setName(QStringLiteral("Saldo"));
    QPen pen(QColor(18, 58, 117));
    pen.setWidthF(2.0);
    balance_->setPen(pen);
    // The bars first: the line is drawn over them.
    chart_->addSeries(credits_);
    chart_->addSeries(debits_);
    chart_->addSeries(balance_);

    days_ = new QDateTimeAxis;
    days_->setFormat(QStringLiteral("dd/MM/yy"));
    balanceAxis_ = new QValueAxis;
    balanceAxis_->setTitleText(QStringLiteral("Saldo"));
    balanceAxis_->setLabelFormat(QStringLiteral("%.2f"));
    movementAxis_ = new QValueAxis;
    movementAxis_->setTitleText(QStringLiteral("Créditos e débitos"));
    movementAxis_->setLabelFormat(QStringLiteral("%.2f"));
    chart_->addAxis(days_, Qt::AlignBottom);
    chart_->addAxis(balanceAxis_, Qt::AlignLeft);
    chart_->addAxis(movementAxis_, Qt::AlignRight);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(credits_), static_cast<QAbstractSeries*>(debits_)}) {
        s->attachAxis(days_);
        s->attachAxis(movementAxis_);
    }
    balance_->attachAxis(days_);
    balance_->attachAxis(balanceAxis_);
    connect(balance_, &QLineSeries::hovered, this, &TFormGrafico::onHovered);

    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("Grafico"));
    view_->setRenderHint(QPainter::Antialiasing);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("LNota"));
    btPng_ = new QPushButton(QStringLiteral("Exportar PNG"), this);
    btPng_->setObjectName(QStringLiteral("BtPng"));
    btPdf_ = new QPushButton(QStringLiteral("Exportar PDF"), this);
    btPdf_->setObjectName(QStringLiteral("BtPdf"));
    auto* btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("BtFechar"));
    for (QPushButton* b : {btPng_, btPdf_, btFechar})
        b->setAutoDefault(false);
    connect(btPng_, &QPushButton::clicked, this, [this] { askAndExport(false); });
    connect(btPdf_, &QPushButton::clicked, this, [this] { askAndExport(true); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note_, 1);
    buttons->addWidget(btPng_);
    buttons->addWidget(btPdf_);
    buttons->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    watchModel();
}

void TFormGrafico::watchModel() {
    // The grid makes a new model when it is given another table.
    LedgerTableModel* model = grid_.ledgerModel();
    if (model == watched_)
        return;
    if (watched_)
        disconnect(watched_, nullptr, this, nullptr);
    watched_ = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &TFormGrafico::scheduleRefresh);
        connect(model, &LedgerTableModel::openingBalanceChanged, this, &TFormGrafico::scheduleRefresh);
    }
}

TFormGrafico::~TFormGrafico() = default;

void TFormGrafico::setPeriod(BalanceChartPeriod period) {
    period_ = std::move(period);
    watchModel();
    scheduleRefresh();
}

void TFormGrafico::scheduleRefresh() {
    // A query resets the grid and then gives it its opening balance: one redraw for both.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        refresh();
    });
}

void TFormGrafico::refresh() {
    watchModel();
    const LedgerTableModel* model = grid_.ledgerModel();
    const MemTable* table = grid_.table();
    drawn_ = false;
    series_ = {};
    QString note;
    if (!model || !table || !table->isActive())
        note = QStringLiteral("Nenhum lançamento consultado.");
    else if (!model->openingBalance())
        note = QStringLiteral("O saldo anterior ainda não foi calculado: clique nos saldos para calculá-los.");
    else {
        try {
            series_ = dailyBalances(*table, *model->openingBalance(), period_.first, period_.last);
            drawn_ = true;
        } catch (const std::exception& e) {
            note = QString::fromStdString(e.what());
        }
    }
    note_->setText(note);
    chart_->setTitle(QString::fromStdString(period_.title));

    QList<QPointF> line;
    double low = series_.opening, high = series_.opening, lowBar = 0, highBar = 0;
    if (drawn_ && !series_.days.empty()) {
        line.reserve(static_cast<qsizetype>(series_.days.size() + 1));
        line << QPointF(noonOf(series_.days.front().day.days) - kDayMs / 2, series_.opening);
        for (const BalanceDay& d : series_.days) {
            line << QPointF(noonOf(d.day.days), d.balance);
            low = std::min(low, d.balance);
            high = std::max(high, d.balance);
            lowBar = std::min(lowBar, d.debits);
            highBar = std::max(highBar, d.credits);
        }
    }
    balance_->replace(line);
    // Few enough points to show each one; a year's worth reads better as a line.
    balance_->setPointsVisible(line.size() <= 62);
    credits_->upperSeries()->replace(drawn_ ? barOutline(series_, true) : QList<QPointF>());
    debits_->upperSeries()->replace(drawn_ ? barOutline(series_, false) : QList<QPointF>());
    QList<QPointF> base;
    if (!line.isEmpty())
        base << QPointF(line.front().x(), 0) << QPointF(line.back().x() + kDayMs / 2, 0);
    credits_->lowerSeries()->replace(base);
    debits_->lowerSeries()->replace(base);

    if (!line.isEmpty())
        days_->setRange(axisTime(line.front().x()), axisTime(line.back().x() + kDayMs / 2));
    fitRange(*balanceAxis_, low, high);
    fitRange(*movementAxis_, lowBar, highBar);
    btPng_->setEnabled(drawn_);
    btPdf_->setEnabled(drawn_);
}

QString TFormGrafico::hoverText(double x) const {
    if (!drawn_ || series_.days.empty())
        return {};
    const double first = noonOf(series_.days.front().day.days);
    const WorkstationFormat& format = grid_.ledgerModel()->workstationFormat();
    if (x < first - kDayMs / 4)
        return QStringLiteral("Saldo anterior: ") +
               QString::fromStdString(formatBalance(series_.opening, format.numbers));
    const double index = std::round((x - first) / kDayMs);
    const auto i = static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(series_.days.size() - 1)));
    return QString::fromStdString(describeBalanceDay(series_.days[i], format));
}

void TFormGrafico::onHovered(const QPointF& point, bool entered) {
    if (entered)
        QToolTip::showText(QCursor::pos(), hoverText(point.x()), view_);
    else
        QToolTip::hideText();
}

void TFormGrafico::exportPng(const QString& path) const {
    if (!view_->grab().save(path, "PNG"))
        throw LedgerError("Não foi possível gravar o gráfico em " + path.toStdString());
}

void TFormGrafico::exportPdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setTitle(QString::fromStdString(period_.title));
    writer.setCreator(QStringLiteral("Kestros"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw LedgerError("Não foi possível gravar o gráfico em " + path.toStdString());
    // Drawn from the scene, not as a picture: texts and lines stay sharp.
    view_->scene()->render(&painter, QRectF(painter.viewport()), chart_->sceneBoundingRect());
    if (!painter.end())
        throw LedgerError("Não foi possível gravar o gráfico em " + path.toStdString());
}

void TFormGrafico::askAndExport(bool pdf) {
    const QString filter = pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Imagem PNG (*.png)");
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar gráfico"), QString(), filter);
    if (path.isEmpty())
        return;
    const QString suffix = pdf ? QStringLiteral(".pdf") : QStringLiteral(".png");
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    try {
        pdf ? exportPdf(path) : exportPng(path);
    } catch (const std::exception& e) {
        emit exportFailed(QString::fromStdString(e.what()));
    }
}

} // namespace kestros

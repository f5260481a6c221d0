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
#include <QGraphicsItem>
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
#include <vector>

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

// The day's credits and debits as bars from zero, drawn by one item of the
// chart's scene in the chart's coordinates. Qt Charts draws a year of bars as
// series (areas, candles, bars) in tenths of a second; this draws them at once.
class DayBarsItem final : public QGraphicsItem {
public:
    struct Bar {
        double x;     // the day's noon on the date axis
        double value; // from zero; negative for debits
    };

    // `anchor` is attached to the axes the bars are measured on.
    DayBarsItem(QChart& chart, QAbstractSeries& anchor) : QGraphicsItem(&chart), chart_(chart), anchor_(anchor) {}

    void setBars(std::vector<Bar> bars) {
        bars_ = std::move(bars);
        update();
    }

    QRectF boundingRect() const override { return chart_.plotArea(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QRectF plot = chart_.plotArea();
        painter->save();
        painter->setClipRect(plot);
        painter->setPen(Qt::NoPen);
        // Upright rectangles need no smoothing, and a year of them with it
        // costs the raster engine tens of milliseconds.
        painter->setRenderHint(QPainter::Antialiasing, false);
        if (bars_.empty()) {
            painter->restore();
            return;
        }
        // The axes are linear: two points give the whole mapping, where asking
        // the chart for each bar's corners would cost more than the drawing.
        const double x0 = bars_.front().x;
        const QPointF origin = chart_.mapToPosition(QPointF(x0, 0), &anchor_);
        const QPointF unit = chart_.mapToPosition(QPointF(x0 + kDayMs, 1), &anchor_);
        const double perMs = (unit.x() - origin.x()) / kDayMs;
        const double perValue = unit.y() - origin.y();
        const double half = kDayMs * 0.35 * perMs;
        for (const bool credit : {true, false}) {
            QList<QRectF> rects;
            rects.reserve(static_cast<qsizetype>(bars_.size() / 2));
            for (const Bar& b : bars_)
                if (b.value != 0 && (b.value > 0) == credit) {
                    const double x = origin.x() + (b.x - x0) * perMs;
                    const double y = origin.y() + b.value * perValue;
                    rects << QRectF(QPointF(x - half, std::min(y, origin.y())),
                                    QPointF(x + half, std::max(y, origin.y())));
                }
            painter->setBrush(credit ? kCreditColour : kDebitColour);
            painter->drawRects(rects.constData(), static_cast<int>(rects.size()));
        }
        painter->restore();
    }

    static inline const QColor kCreditColour{0, 0, 255, 120};
    static inline const QColor kDebitColour{255, 0, 0, 120};

private:
    QChart& chart_;
    QAbstractSeries& anchor_;
    std::vector<Bar> bars_;
};

std::vector<DayBarsItem::Bar> barsOf(const BalanceSeries& s) {
    std::vector<DayBarsItem::Bar> bars;
    bars.reserve(s.days.size() * 2);
    for (const BalanceDay& d : s.days) {
        const double x = noonOf(d.day.days);
        bars.push_back({x, d.credits});
        bars.push_back({x, d.debits});
    }
    return bars;
}

// The plot is shared: the balance's line in its upper two thirds, the day's
// bars in the lower third, under it, each on its own axis.
constexpr double kBarsShare = 1.0 / 3;

// An axis range that puts [low, high] into the band of the plot from `from`
// to `to` (fractions of its height, from the bottom), with a little room.
void fitBand(QValueAxis& axis, double low, double high, double from, double to) {
    double room = (high - low) * 0.05;
    if (room <= 0)
        room = std::max(std::abs(high), 1.0) * 0.05;
    low -= room;
    high += room;
    const double perBand = (high - low) / (to - from);
    axis.setRange(low - from * perBand, high + (1 - to) * perBand);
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
    chart_->setLocalizeNumbers(true); // the axes write amounts as the workstation does

    // The bars' series hold no points: they name the bars in the legend and
    // give the bars their axes; DayBarsItem draws them.
    credits_ = new QAreaSeries(new QLineSeries);
    credits_->setName(QStringLiteral("Créditos do dia"));
    credits_->setColor(DayBarsItem::kCreditColour);
    debits_ = new QAreaSeries(new QLineSeries);
    debits_->setName(QStringLiteral("Débitos do dia"));
    debits_->setColor(DayBarsItem::kDebitColour);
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
    balanceAxis_->setLabelFormat(QStringLiteral("%.0f"));
    movementAxis_ = new QValueAxis;
    movementAxis_->setTitleText(QStringLiteral("Créditos e débitos"));
    movementAxis_->setLabelFormat(QStringLiteral("%.0f"));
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
    auto* bars = new DayBarsItem(*chart_, *credits_);
    bars->setZValue(1); // over the grid lines, under the balance's line
    bars_ = bars;
    connect(chart_, &QChart::plotAreaChanged, this, [bars] { bars->update(); });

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
    static_cast<DayBarsItem*>(bars_)->setBars(drawn_ ? barsOf(series_) : std::vector<DayBarsItem::Bar>());

    if (!line.isEmpty())
        days_->setRange(axisTime(line.front().x()), axisTime(line.back().x() + kDayMs / 2));
    fitBand(*balanceAxis_, low, high, kBarsShare, 1);
    fitBand(*movementAxis_, lowBar, highBar, 0, kBarsShare);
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

/*
 * Draws one page of a prepared report as a sheet of paper on a desk, with zoom, scrolling and a
 * highlighted search hit. setPage() composes the page once into items_, and painting reuses it
 * until the page or report changes. scale() is the one source of the zoom: paper size, scroll
 * ranges, hit position and painting all derive from it, so a change of zoom, size or page must be
 * followed by updateScrollBars() and, unless Qt repaints anyway, a viewport update.
 */
#include "reports/widgets/PageView.h"

#include "reports/engine/PageComposer.h"
#include "reports/model/Units.h"
#include "reports/render/PagePainter.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kestros::reports {
namespace {

constexpr double kGap = 16;           // pixels of desk around the paper
constexpr double kWheelStep = 1.1;    // zoom per notch of the wheel
constexpr double kMinPercent = 10;
constexpr double kMaxPercent = 800;
const QColor kDesk(0x80, 0x80, 0x80);
const QColor kHit(255, 200, 0, 120);

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent() fills the whole viewport itself, so a background drawn first would be wasted.
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PageView::setReport(std::shared_ptr<const PreparedReport> report, std::size_t index) {
    report_ = std::move(report);
    // Dropping the items makes setPage() compose afresh even when the index is the same as in the
    // old report.
    items_.reset();
    hit_.reset();
    // setPage() refreshes the view only when it succeeds, so the empty or out-of-range case does
    // it here.
    if (!report_ || !setPage(index)) {
        updateScrollBars();
        viewport()->update();
    }
}

bool PageView::setPage(std::size_t index) {
    if (!report_ || index >= report_->pageCount())
        return false;
    // Showing the same page again keeps the items and the scroll position; another page starts at
    // its top.
    const bool samePage = items_ && index_ == index;
    index_ = index;
    if (!samePage) {
        items_ = composePage(*report_, index, measurer_);
        verticalScrollBar()->setValue(0);
    }
    updateScrollBars();
    viewport()->update();
    return true;
}

void PageView::setZoom(ZoomMode mode, double percent) {
    mode_ = mode;
    percent_ = std::clamp(percent, kMinPercent, kMaxPercent);
    updateScrollBars();
    viewport()->update();
    emit zoomChanged();
}

// Pixels per report unit. The fit modes ignore percent_ and divide the room left inside the gaps
// by the paper: a viewport 832 wide leaves 800, which gives 2 for a paper 400 units wide. The
// floor of 1 pixel keeps the scale above zero in a tiny window.
double PageView::scale() const {
    const double dpiFactor = logicalDpiX() / kUnitsPerInch;
    if (!report_ || mode_ == ZoomMode::Percent)
        return percent_ / 100 * dpiFactor;
    const double byWidth = std::max(1.0, viewport()->width() - 2 * kGap) / report_->paperWidth();
    if (mode_ == ZoomMode::PageWidth)
        return byWidth;
    const double byHeight = std::max(1.0, viewport()->height() - 2 * kGap) / report_->paperHeight();
    return std::min(byWidth, byHeight);
}

// Undoes the screen factor of scale(), so the fit modes report the percentage they amount to.
double PageView::zoomPercent() const { return scale() / (logicalDpiX() / kUnitsPerInch) * 100; }

QSizeF PageView::paperPixels() const {
    if (!report_)
        return {};
    return QSizeF(report_->paperWidth(), report_->paperHeight()) * scale();
}

QPointF PageView::paperOrigin() const {
    const QSizeF paper = paperPixels();
    // Centres a narrow paper: 600 pixels in a viewport of 1000 start at 200. A wide one starts at
    // the gap and moves with the scroll bar.
    const double x = std::max(kGap, (viewport()->width() - paper.width()) / 2) - horizontalScrollBar()->value();
    return QPointF(x, kGap - verticalScrollBar()->value());
}

void PageView::updateScrollBars() {
    const QSizeF paper = paperPixels();
    const QSize view = viewport()->size();
    // The range is what does not fit: a paper of 1000 pixels plus two gaps of 16 in a view of 800
    // scrolls by 232.
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(paper.width() + 2 * kGap)) - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(paper.height() + 2 * kGap)) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

void PageView::setHighlight(std::optional<FindHit> hit) {
    hit_ = std::move(hit);
    // The hit's page must be composed before scrolling, since highlightRect() looks the text up in
    // items_.
    if (hit_ && hit_->page != index_)
        setPage(hit_->page);
    scrollToHighlight();
    viewport()->update();
}

// In report units from the paper's corner, not in pixels; empty when the hit is on another page or
// its text is not among the items.
QRectF PageView::highlightRect() const {
    if (!hit_ || !items_ || hit_->page != index_)
        return {};
    for (const PlacedText& t : items_->texts)
        if (t.ref == hit_->item)
            return textRangeRect(*report_, t, hit_->offset, hit_->length, measurer_);
    return {};
}

void PageView::scrollToHighlight() {
    const QRectF r = highlightRect();
    if (r.isEmpty())
        return;
    const double s = scale();
    // The gap is the paper's true left edge whenever there is anything to scroll sideways. When
    // the paper is centred instead, the range is 0 and setValue() clamps the result to it.
    const double x = kGap + r.center().x() * s;
    const double y = kGap + r.center().y() * s;
    horizontalScrollBar()->setValue(static_cast<int>(x - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(static_cast<int>(y - viewport()->height() / 2.0));
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kDesk);
    if (!report_ || !items_)
        return;
    const QRectF paper(paperOrigin(), paperPixels());
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(paper, Qt::white);
    painter.save();
    painter.setClipRect(paper);
    // The corner is in pixels, so the move comes before the scaling; from there on, everything is
    // drawn in report units.
    painter.translate(paper.topLeft());
    const double s = scale();
    painter.scale(s, s);
    PagePainter(*report_).paint(painter, *items_);
    // Painted after the page, in a translucent colour, so the text stays readable beneath it.
    const QRectF hit = highlightRect();
    if (!hit.isEmpty())
        painter.fillRect(hit.adjusted(-1, -1, 1, 1), kHit);
    painter.restore();
    emit pagePainted(static_cast<int>(index_));
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // In the fit modes a new window size means a new percentage; a fixed one is unaffected.
    if (mode_ != ZoomMode::Percent)
        emit zoomChanged();
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A notch is 120 in Qt's units, and finer wheels send fractions of it. From 100%, one notch up
    // gives 110% and one down about 90.9%. Starting from zoomPercent() lets the zoom go on
    // smoothly from a fit mode, and setZoom() holds it within the limits.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        setZoom(ZoomMode::Percent, zoomPercent() * std::pow(kWheelStep, notches));
    event->accept();
}

} // namespace kestros::reports

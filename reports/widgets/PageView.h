#pragma once

#include "reports/engine/QtTextMeasurer.h"
#include "reports/pages/PageItems.h"
#include "reports/pages/PreparedReport.h"
#include "reports/pages/TextFinder.h"
#include "reports/widgets/PreviewSettings.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>

namespace kestros::reports {

// Shows one page of a prepared report on its paper, at a zoom: a percentage
// (100 % draws a report unit as a pixel of the screen), the page's width or the
// whole page in the window. Ctrl and the mouse wheel zoom; the wheel alone
// scrolls. A find hit is lit up on its page. The page is laid out once when
// it is shown and kept while it stays. UI thread only.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // Shows page `index` of `report` (which may still be growing); no report
    // shows an empty view.
    void setReport(std::shared_ptr<const PreparedReport> report, std::size_t index = 0);
    const PreparedReport* report() const { return report_.get(); }
    // Shows another page; false when that page is not (yet) there.
    bool setPage(std::size_t index);
    std::size_t page() const { return index_; }
    bool showsPage() const { return items_.has_value(); }

    void setZoom(ZoomMode mode, double percent = 100);
    ZoomMode zoomMode() const { return mode_; }
    double zoomPercent() const; // what the current zoom amounts to

    // Lights up the hit (moving to its page) or, with nullopt, nothing.
    void setHighlight(std::optional<FindHit> hit);
    const std::optional<FindHit>& highlight() const { return hit_; }

signals:
    void pagePainted(int index); // 0-based, after each paint of a page
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double scale() const; // pixels per report unit
    QSizeF paperPixels() const;
    QPointF paperOrigin() const;
    void updateScrollBars();
    void scrollToHighlight();
    QRectF highlightRect() const;

    std::shared_ptr<const PreparedReport> report_;
    std::size_t index_ = 0;
    std::optional<PageItems> items_;
    std::optional<FindHit> hit_;
    ZoomMode mode_ = ZoomMode::Percent;
    double percent_ = 100;
    QtTextMeasurer measurer_;
};

} // namespace kestros::reports

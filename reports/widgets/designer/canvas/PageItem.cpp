/*
 * Paints the sheet with its shadow and dashed margins, beneath sibling items of higher Z, and
 * takes no mouse buttons.
 */
#include "reports/widgets/designer/canvas/PageItem.h"

#include "reports/model/Units.h"

#include <QPainter>

#include <algorithm>

namespace kestros::reports {
namespace {

constexpr double kShadow = 4;

} // namespace

PageItem::PageItem() {
    setAcceptedMouseButtons(Qt::NoButton);
    setZValue(-10);
}

void PageItem::setPage(const PageSetup& page, double contentBottom) {
    prepareGeometryChange();
    const double width = mmToUnits(page.paperWidthMm());
    // With paper 1100 units high, a bottom margin of 40 and bands ending at 1200, the sheet
    // becomes 1240 high; bands ending at 1060 or above leave it at 1100.
    const double height = std::max(mmToUnits(page.paperHeightMm()), contentBottom + mmToUnits(page.margins.bottom));
    paper_ = QRectF(0, 0, width, height);
    margins_ = QRectF(mmToUnits(page.margins.left), mmToUnits(page.margins.top), page.printableWidth(),
                      height - mmToUnits(page.margins.top + page.margins.bottom));
    update();
}

// The shadow falls right and down only, so just those sides grow.
QRectF PageItem::boundingRect() const { return paper_.adjusted(0, 0, kShadow, kShadow); }

void PageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->fillRect(paper_.translated(kShadow, kShadow), QColor(0, 0, 0, 60));
    painter->fillRect(paper_, Qt::white);
    painter->setPen(QPen(QColor(200, 200, 200), 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(margins_);
}

} // namespace kestros::reports

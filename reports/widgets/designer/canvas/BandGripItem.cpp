/*
 * Turns a vertical drag on a band's bottom edge into a new band height. The press records the
 * height and the pointer, each move shows a height worked out from those two, and the release
 * hands the starting height to the scene for the undo command. Until then only the drawn height
 * changes.
 */
#include "reports/widgets/designer/canvas/BandGripItem.h"

#include "reports/widgets/designer/BoxGeometry.h"
#include "reports/widgets/designer/canvas/BandItem.h"
#include "reports/widgets/designer/canvas/CanvasMetrics.h"
#include "reports/widgets/designer/canvas/DesignScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace kestros::reports {

BandGripItem::BandGripItem(BandItem& band) : QGraphicsItem(&band), band_(band) {
    setZValue(canvas::kBandGripZ);
    setCursor(Qt::SizeVerCursor);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void BandGripItem::fit() {
    prepareGeometryChange();
    constexpr double above = 2;
    // For a band 100 high the strip runs from 98 to 108.
    rect_ = QRectF(0, band_.height() - above, band_.width(), above + canvas::kBandGap);
}

void BandGripItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    startHeight_ = band_.height();
    pressY_ = band_.mapFromScene(event->scenePos()).y();
    event->accept();
}

void BandGripItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    auto* scene = static_cast<DesignScene*>(band_.scene());
    const double y = band_.mapFromScene(event->scenePos()).y();
    // Counting from the press keeps snapping errors from adding up: 100 high, pressed at 103 and
    // now at 110, gives 107 before snapping.
    const double height = snapped(startHeight_ + y - pressY_, scene->snapStep());
    scene->showBandHeight(band_, std::clamp(height, 0.0, kFarthest));
}

void BandGripItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    static_cast<DesignScene*>(band_.scene())->commitBandHeight(band_, startHeight_);
}

} // namespace kestros::reports

/*
 * Draws a line object along the diagonal of its box and lets the mouse grab it within a strip
 * around that diagonal, however thin the line is.
 */
#include "reports/widgets/designer/canvas/LineObjectItem.h"

#include "reports/engine/QtFonts.h"
#include "reports/widgets/designer/canvas/CanvasMetrics.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace kestros::reports {

void LineObjectItem::adopt(const ReportObject& object, const Report&) {
    const auto& line = std::get<LineObject>(object);
    width_ = line.lineWidth;
    colour_ = line.colour;
    // Half the wider of stroke and hit strip can lie outside the box, and boundingRect() has to
    // cover both the drawing and shape().
    setPaintMargin(1 + std::max(width_, canvas::kLineHitWidth) / 2);
}

QPainterPath LineObjectItem::shape() const {
    QPainterPath path;
    path.moveTo(shownRect().topLeft());
    path.lineTo(shownRect().bottomRight());
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(width_, canvas::kLineHitWidth));
    return stroker.createStroke(path);
}

void LineObjectItem::paintObject(QPainter& painter) const {
    QPen pen(qtColour(colour_));
    pen.setWidthF(width_);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(shownRect().topLeft(), shownRect().bottomRight());
}

} // namespace kestros::reports

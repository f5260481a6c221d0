/*
 * Draws one band with its caption, grid dots and bottom line. Caption and sizes are copied into
 * the item, so the drawn height can run ahead of the document during a drag. The width is set
 * apart from the band's other data, and a change of either size refits the grip.
 */
#include "reports/widgets/designer/canvas/BandItem.h"

#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/DesignerTexts.h"
#include "reports/widgets/designer/canvas/BandGripItem.h"
#include "reports/widgets/designer/canvas/CanvasMetrics.h"
#include "reports/widgets/designer/canvas/ObjectItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>
#include <vector>

namespace kestros::reports {

BandItem::BandItem(const Band& band) : kind_(band.kind), grip_(new BandGripItem(*this)) {
    // Without this flag Qt reports the whole item as exposed, and each repaint would draw the grid
    // dots of the entire band.
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
    setBand(band);
}

void BandItem::setBand(const Band& band) {
    caption_ = bandKindTitle(band.kind) + QStringLiteral(": ") + toQString(band.name);
    if (band.kind == BandKind::MasterData)
        caption_ += QStringLiteral(" (") + toQString(band.dataAlias) + QLatin1Char(')');
    // This also repaints a changed caption when the height is the same, as prepareGeometryChange
    // schedules a redraw.
    showHeight(band.height);
}

void BandItem::setWidth(double width) {
    prepareGeometryChange();
    width_ = width;
    grip_->fit();
    for (QGraphicsItem* child : childItems())
        if (child->type() == ObjectItem::Type)
            static_cast<ObjectItem*>(child)->showModelBox(); // anchored ones move with the width
}

void BandItem::showHeight(double height) {
    prepareGeometryChange();
    height_ = height;
    grip_->fit();
}

QRectF BandItem::boundingRect() const {
    // The caption lies at negative y, so object coordinates start at the band's area: a height of
    // 100 gives -16 to 100.
    return QRectF(0, -canvas::kCaptionHeight, width_, canvas::kCaptionHeight + height_);
}

void BandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF caption(0, -canvas::kCaptionHeight, width_, canvas::kCaptionHeight);
    painter->fillRect(caption, QColor(222, 230, 242));
    painter->fillRect(bandRect(), QColor(252, 252, 255));
    if (gridStep_ > 0)
        paintGrid(*painter, option->exposedRect.intersected(bandRect()));
    painter->setPen(QPen(QColor(150, 160, 180), 0));
    painter->drawLine(bandRect().bottomLeft(), bandRect().bottomRight());
    QFont font = painter->font();
    font.setPixelSize(10);
    painter->setFont(font);
    painter->setPen(QColor(60, 70, 90));
    painter->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

void BandItem::paintGrid(QPainter& painter, const QRectF& exposed) const {
    if (exposed.isEmpty())
        return;
    std::vector<QPointF> points;
    // Dots start at the first multiple of the step inside the exposed part, so partial repaints
    // line up: a top of 13 with a step of 8 starts at 16. The step must be above zero, which
    // paint() checks, or the loops would not end.
    for (double y = std::ceil(exposed.top() / gridStep_) * gridStep_; y <= exposed.bottom(); y += gridStep_)
        for (double x = std::ceil(exposed.left() / gridStep_) * gridStep_; x <= exposed.right(); x += gridStep_)
            points.emplace_back(x, y);
    painter.setPen(QPen(QColor(180, 185, 200), 0));
    painter.drawPoints(points.data(), static_cast<int>(points.size()));
}

} // namespace kestros::reports

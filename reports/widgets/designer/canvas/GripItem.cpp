#include "reports/widgets/designer/canvas/GripItem.h"

#include "reports/widgets/designer/canvas/CanvasMetrics.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/ObjectItem.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace kestros::reports {

QPointF gripPoint(const QRectF& r, Grip grip) {
    switch (grip) {
    case Grip::TopLeft:
        return r.topLeft();
    case Grip::Top:
        return {r.center().x(), r.top()};
    case Grip::TopRight:
        return r.topRight();
    case Grip::Right:
        return {r.right(), r.center().y()};
    case Grip::BottomRight:
        return r.bottomRight();
    case Grip::Bottom:
        return {r.center().x(), r.bottom()};
    case Grip::BottomLeft:
        return r.bottomLeft();
    case Grip::Left:
        break;
    }
    return {r.left(), r.center().y()};
}

namespace {

Qt::CursorShape cursorOf(Grip grip) {
    switch (grip) {
    case Grip::TopLeft:
    case Grip::BottomRight:
        return Qt::SizeFDiagCursor;
    case Grip::TopRight:
    case Grip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Grip::Top:
    case Grip::Bottom:
        return Qt::SizeVerCursor;
    case Grip::Left:
    case Grip::Right:
        break;
    }
    return Qt::SizeHorCursor;
}

} // namespace

GripItem::GripItem(ObjectItem& owner, Grip grip) : QGraphicsItem(&owner), owner_(owner), grip_(grip) {
    setFlag(ItemIgnoresTransformations);
    setZValue(canvas::kGripZ);
    setCursor(cursorOf(grip));
    setAcceptedMouseButtons(Qt::LeftButton);
}

QRectF GripItem::boundingRect() const {
    constexpr double half = canvas::kGripPixels / 2;
    return QRectF(-half, -half, canvas::kGripPixels, canvas::kGripPixels);
}

void GripItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(QPen(QColor(0, 90, 200), 0));
    painter->setBrush(Qt::white);
    painter->drawRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5));
}

void GripItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // The side follows the mouse from where it was taken, not from under the
    // mouse: a grip is a few pixels wide, and a click off its centre must not
    // make the object jump.
    const Box b = owner_.onBand(owner_.box());
    const QPointF point = gripPoint(QRectF(b.left, b.top, b.width, b.height), grip_);
    offset_ = point - owner_.parentItem()->mapFromScene(event->scenePos());
    event->accept();
}

void GripItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    auto* scene = static_cast<DesignScene*>(owner_.scene());
    const QPointF inBand = owner_.parentItem()->mapFromScene(event->scenePos()) + offset_;
    Box resized = resizedBox(owner_.onBand(owner_.box()), grip_, inBand, scene->snapStep());
    // What the anchor decides stays as the layout has it.
    if (owner_.anchor() != BandAnchor::None)
        resized.left = owner_.box().left;
    if (owner_.anchor() == BandAnchor::Width)
        resized.width = owner_.box().width;
    owner_.showBox(resized);
}

void GripItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    // The grip may go with the command's redraw: nothing of this after it.
    static_cast<DesignScene*>(owner_.scene())->commitResize(owner_);
}

} // namespace kestros::reports

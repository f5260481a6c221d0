#pragma once

#include "reports/widgets/designer/BoxGeometry.h"

#include <QGraphicsItem>

namespace kestros::reports {

class ObjectItem;

// Where a grip sits on an object's rectangle.
QPointF gripPoint(const QRectF& rect, Grip grip);

// A square on a selected object's corner or side, of the same size on screen
// at any zoom. Dragging it resizes the object; the scene makes the undo
// command when the mouse is released.
class GripItem : public QGraphicsItem {
public:
    enum { Type = UserType + 11 };
    int type() const override { return Type; }

    GripItem(ObjectItem& owner, Grip grip);
    Grip grip() const { return grip_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    ObjectItem& owner_;
    Grip grip_;
    QPointF offset_; // from the mouse to the grip's point, where it was pressed
};

} // namespace kestros::reports

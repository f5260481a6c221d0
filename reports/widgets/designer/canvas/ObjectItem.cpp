#include "reports/widgets/designer/canvas/ObjectItem.h"

#include "reports/widgets/designer/canvas/CanvasMetrics.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/GripItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

namespace kestros::reports {

ObjectItem::ObjectItem() {
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
}

DesignScene* ObjectItem::designScene() const { return static_cast<DesignScene*>(scene()); }

void ObjectItem::setObject(const ReportObject& object, const Report& report) {
    name_ = objectName(object);
    box_ = objectBox(object);
    adopt(object, report);
    showBox(box_);
    update();
}

void ObjectItem::showBox(const Box& box) {
    if (box.width != shown_.width || box.height != shown_.height)
        prepareGeometryChange();
    shown_ = box;
    setPos(box.left, box.top);
    placeGrips();
}

void ObjectItem::setPaintMargin(double margin) {
    if (margin != margin_)
        prepareGeometryChange();
    margin_ = margin;
}

QRectF ObjectItem::boundingRect() const { return shownRect().adjusted(-margin_, -margin_, margin_, margin_); }

QPainterPath ObjectItem::shape() const {
    QPainterPath path;
    path.addRect(shownRect());
    return path;
}

void ObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    paintObject(*painter);
    if (isSelected()) {
        QPen pen(QColor(0, 90, 200), 0, Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(shownRect());
    }
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemPositionChange && designScene() && designScene()->isDraggingObjects()) {
        const double step = designScene()->snapStep();
        const QPointF p = value.toPointF();
        return QPointF(snapped(p.x(), step), snapped(p.y(), step));
    }
    if (change == ItemSelectedHasChanged) {
        if (value.toBool()) {
            for (Grip g : grips())
                grips_.push_back(new GripItem(*this, g));
            placeGrips();
        } else {
            for (GripItem* g : grips_)
                delete g;
            grips_.clear();
        }
    }
    return QGraphicsItem::itemChange(change, value);
}

void ObjectItem::placeGrips() {
    for (GripItem* g : grips_)
        g->setPos(gripPoint(shownRect(), g->grip()));
}

} // namespace kestros::reports

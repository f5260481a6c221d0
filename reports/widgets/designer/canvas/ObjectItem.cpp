/*
 * Keeps an object's item in step with its stored box and its band. onBand turns a box into the one
 * drawn, by natural width and anchor, and showBox applies it and brings the grips along. setObject
 * takes new data from the document through showBox, while a grip drag calls showBox alone and
 * leaves box_ untouched for the scene to compare.
 */
#include "reports/widgets/designer/canvas/ObjectItem.h"

#include "reports/widgets/designer/canvas/BandItem.h"
#include "reports/widgets/designer/canvas/CanvasMetrics.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/GripItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

namespace kestros::reports {

ObjectItem::ObjectItem() {
    // Without ItemSendsGeometryChanges, itemChange would not hear of position changes and dragged
    // objects would not snap.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
}

// Null until the item is in a scene, which itemChange checks for.
DesignScene* ObjectItem::designScene() const { return static_cast<DesignScene*>(scene()); }

void ObjectItem::setObject(const ReportObject& object, const Report& report) {
    name_ = objectName(object);
    box_ = objectBox(object);
    anchor_ = objectAnchor(object);
    adopt(object, report);
    showBox(box_);
    // showBox may find the same size and place, yet the look may have changed, so a repaint is
    // asked for.
    update();
}

// On a band 700 wide, a box 100 wide goes to 600 anchored right and to 300 centred; Width makes it
// 0 and 700, overriding any natural width. Without a parent the band counts as 0 wide until one is
// set.
Box ObjectItem::onBand(const Box& box) const {
    const double bandWidth = parentItem() ? static_cast<const BandItem*>(parentItem())->width() : 0;
    Box b = box;
    if (naturalWidth_)
        b.width = *naturalWidth_;
    switch (anchor_) {
    case BandAnchor::None:
        break;
    case BandAnchor::Left:
        b.left = 0;
        break;
    case BandAnchor::Right:
        b.left = bandWidth - b.width;
        break;
    case BandAnchor::Center:
        b.left = (bandWidth - b.width) / 2;
        break;
    case BandAnchor::Width:
        b.left = 0;
        b.width = bandWidth;
        break;
    }
    return b;
}

void ObjectItem::showBox(const Box& box) {
    const Box drawn = onBand(box);
    // Qt must be told before the bounds change, or its index goes stale; a mere move needs no
    // notice.
    if (drawn.width != drawn_.width || drawn.height != drawn_.height)
        prepareGeometryChange();
    shown_ = box;
    drawn_ = drawn;
    setPos(drawn.left, drawn.top);
    placeGrips();
}

void ObjectItem::setPaintMargin(double margin) {
    if (margin != margin_)
        prepareGeometryChange();
    margin_ = margin;
}

QRectF ObjectItem::boundingRect() const { return shownRect().adjusted(-margin_, -margin_, margin_, margin_); }

// Leaves out the paint margin, so only the box itself is hit by the mouse.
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
    // The value returned replaces the position asked for, in band coordinates.
    if (change == ItemPositionChange && designScene() && designScene()->isDraggingObjects()) {
        const double step = designScene()->snapStep();
        const QPointF p = value.toPointF();
        // The anchor holds an anchored object's place across the band.
        const double x = anchor_ == BandAnchor::None ? snapped(p.x(), step) : drawn_.left;
        return QPointF(x, snapped(p.y(), step));
    }
    if (change == ItemParentHasChanged)
        showBox(shown_); // another band, another width to anchor to
    if (change == ItemSelectedHasChanged) {
        // Grips exist only while the object is selected. They are also its children, so deleting a
        // selected object takes them along.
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

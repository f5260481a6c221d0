#pragma once

#include <QGraphicsItem>

namespace kestros::reports {

class BandItem;

// The strip along a band's bottom edge and the gap below it: dragging it up
// or down gives the band its height, shown as it goes; the scene makes the
// undo command when the mouse is released.
class BandGripItem : public QGraphicsItem {
public:
    enum { Type = UserType + 2 };
    int type() const override { return Type; }

    explicit BandGripItem(BandItem& band);
    void fit(); // to the band's width and height

    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    BandItem& band_;
    QRectF rect_;
    double startHeight_ = 0;
    double pressY_ = 0;
};

} // namespace kestros::reports

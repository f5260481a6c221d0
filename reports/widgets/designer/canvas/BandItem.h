#pragma once

#include "reports/model/Band.h"

#include <QGraphicsItem>
#include <QString>

namespace kestros::reports {

class BandGripItem;

// A band on the canvas: its area (in band coordinates from its top left, as
// its objects are), the strip above it that names it, and the grip below it
// that drags its height. It takes no clicks of its own, so a press on an
// empty band starts a rubber band selection.
class BandItem : public QGraphicsItem {
public:
    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    explicit BandItem(const Band& band);

    BandKind kind() const { return kind_; }
    double height() const { return height_; } // as drawn: while dragged, not yet the band's
    double width() const { return width_; }
    void setBand(const Band& band);
    void setWidth(double width);
    void showHeight(double height);
    void setGrid(double step) { gridStep_ = step; update(); } // 0: no grid drawn

    QRectF boundingRect() const override;
    QRectF bandRect() const { return QRectF(0, 0, width_, height_); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void paintGrid(QPainter& painter, const QRectF& exposed) const;

    BandKind kind_;
    QString caption_;
    double width_ = 0;
    double height_ = 0;
    double gridStep_ = 0;
    BandGripItem* grip_;
};

} // namespace kestros::reports

#pragma once

#include "reports/model/Report.h"
#include "reports/widgets/designer/BoxGeometry.h"

#include <QGraphicsItem>

#include <optional>
#include <string>
#include <vector>

namespace kestros::reports {

class DesignScene;
class GripItem;

// A layout object on the canvas, a child of its band's item, at its box in
// band coordinates. It shows a copy of the object, refreshed by the scene when
// the document changes; what the user does to it on the canvas (a drag, a
// grip) is only shown until the scene turns it into an undo command. An
// object anchored to its band shows where it prints across the band, and
// keeps to that place when dragged.
class ObjectItem : public QGraphicsItem {
public:
    enum { Type = UserType + 10 };
    int type() const override { return Type; }

    const std::string& name() const { return name_; }
    const Box& box() const { return box_; }       // as the document has it
    const Box& shownBox() const { return shown_; } // as drawn, during a resize
    BandAnchor anchor() const { return anchor_; }
    // A box as it stands across the band: as wide as its text when the
    // object is, then anchored, or as it is.
    Box onBand(const Box& box) const;

    // The object as the document now has it, with the report it sits in (for
    // its style and the default font).
    void setObject(const ReportObject& object, const Report& report);
    void showBox(const Box& box);
    void showModelBox() { showBox(box_); }

    QRectF boundingRect() const override;
    // The box itself: what reaches past it is drawing, not something to grab.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    ObjectItem();
    virtual void adopt(const ReportObject& object, const Report& report) = 0;
    virtual void paintObject(QPainter& painter) const = 0;
    virtual std::vector<Grip> grips() const = 0;
    QRectF shownRect() const { return QRectF(0, 0, drawn_.width, drawn_.height); }
    // How far drawing reaches outside the box (thick lines are centred on it).
    void setPaintMargin(double margin);
    // The width an object as wide as its text prints with; none for the rest.
    void setNaturalWidth(std::optional<double> width) { naturalWidth_ = width; }
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void placeGrips();
    DesignScene* designScene() const;

    std::string name_;
    Box box_;
    Box shown_;
    Box drawn_; // shown_ on its band
    BandAnchor anchor_ = BandAnchor::None;
    std::optional<double> naturalWidth_;
    double margin_ = 3;
    std::vector<GripItem*> grips_; // children, there while selected
};

} // namespace kestros::reports

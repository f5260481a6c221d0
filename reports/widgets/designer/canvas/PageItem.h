#pragma once

#include "reports/model/PageSetup.h"

#include <QGraphicsItem>

namespace kestros::reports {

// The sheet of paper under the bands, with its margins marked. It grows
// downwards when the bands need more room than one sheet gives.
class PageItem : public QGraphicsItem {
public:
    enum { Type = UserType + 3 };
    int type() const override { return Type; }

    PageItem();
    void setPage(const PageSetup& page, double contentBottom);

    QRectF boundingRect() const override;
    QRectF paperRect() const { return paper_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF paper_;
    QRectF margins_;
};

} // namespace kestros::reports

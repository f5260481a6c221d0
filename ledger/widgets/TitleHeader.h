#pragma once

#include <QHeaderView>

namespace kestros {

// The grid's title row. A title whose model gives it a background colour is
// painted flat in exactly that colour, with the model's text colour and font:
// the widget style would shade it into a gradient of its own, and the titles
// are to read as the solid band users know, with a triangle on the sorted
// one. Titles without a colour keep the style's look (and its sort mark).
class TitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TitleHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace kestros

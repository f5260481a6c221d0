/*
 * Paints a title flat when the model gives it a background brush and hands the others to
 * QHeaderView. The flat path draws fill, border lines, sort triangle and shortened text in that
 * order, taking font, colour and alignment from the model and falling back to the header's own.
 */
#include "ledger/widgets/TitleHeader.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

namespace kestros {

TitleHeader::TitleHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QVariant background = model() ? model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole)
                                        : QVariant();
    // Without a model the background is empty, so this return also guarantees the lambda below a
    // model to ask.
    if (!rect.isValid() || !background.canConvert<QBrush>()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const auto role = [&](int r) { return model()->headerData(logicalIndex, orientation(), r); };
    const QBrush fill = background.value<QBrush>();

    painter->save();
    painter->fillRect(rect, fill);
    // A darker line between titles, as the grid draws between cells.
    painter->setPen(fill.color().darker(140));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QVariant font = role(Qt::FontRole);
    painter->setFont(font.canConvert<QFont>() ? font.value<QFont>() : this->font());
    const QVariant foreground = role(Qt::ForegroundRole);
    painter->setPen(foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                    : palette().color(QPalette::ButtonText));
    const QVariant align = role(Qt::TextAlignmentRole);
    Qt::Alignment alignment = defaultAlignment();
    // Models may return the alignment as Qt::Alignment or as a plain integer; both are read.
    if (align.canConvert<Qt::Alignment>())
        alignment = align.value<Qt::Alignment>();
    else if (align.isValid())
        alignment = Qt::Alignment(align.toInt());
    QRect textArea = rect.adjusted(4, 0, -4, 0);
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        // The sorted title: a small triangle at its right end, pointing up for
        // ascending and down for descending, in the title's own colour.
        const qreal half = 3.5;
        const QPointF centre(rect.right() - 8.5, rect.center().y() + 0.5);
        // Painter y grows downwards, so a negative tip points up. Ascending gives -3.5: the base
        // lies 1.75 below the centre and the point 1.75 above it.
        const qreal tip = sortIndicatorOrder() == Qt::AscendingOrder ? -half : half;
        const QPolygonF arrow{{centre.x() - half, centre.y() - tip / 2},
                              {centre.x() + half, centre.y() - tip / 2},
                              {centre.x(), centre.y() + tip / 2}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(painter->pen().color());
        painter->drawPolygon(arrow);
        painter->restore();
        // Done before the text is shortened, so that it ends left of the triangle: the text stops
        // 18 pixels from the right edge, and the triangle spans 12 to 5 pixels from it.
        textArea.setRight(textArea.right() - 14);
    }
    const QString text = painter->fontMetrics().elidedText(role(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           textArea.width());
    painter->drawText(textArea, static_cast<int>(alignment), text);
    painter->restore();
}

} // namespace kestros

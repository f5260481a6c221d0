/*
 * Paints a title flat in the model's colours when the model supplies a background, and otherwise
 * leaves the section to QHeaderView. For a coloured title the order matters: the fill goes down
 * first, then the edge lines, then the shortened text. Font, text colour and alignment are asked
 * of the model section by section, each with a fallback of the widget's own.
 */
#include "ledger/widgets/TitleHeader.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace kestros {

TitleHeader::TitleHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QVariant background = model() ? model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole)
                                        : QVariant();
    // Without a model the variant is invalid and converts to nothing, so this branch also covers
    // that case, and the role lambda below can use model() unchecked.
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
    // A model may answer with Qt::Alignment or with a plain int, so both are read; no answer keeps
    // the header's default.
    const QVariant align = role(Qt::TextAlignmentRole);
    Qt::Alignment alignment = defaultAlignment();
    if (align.canConvert<Qt::Alignment>())
        alignment = align.value<Qt::Alignment>();
    else if (align.isValid())
        alignment = Qt::Alignment(align.toInt());
    // The margin comes off before the text is shortened: a section 100 pixels wide leaves 92 for
    // the title and its ellipsis.
    const QRect textArea = rect.adjusted(4, 0, -4, 0);
    const QString text = painter->fontMetrics().elidedText(role(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           textArea.width());
    painter->drawText(textArea, static_cast<int>(alignment), text);
    painter->restore();
}

} // namespace kestros

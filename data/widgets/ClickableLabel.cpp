/*
 * Turns a left-button release into clicked(), but only inside the label, so dragging off before
 * letting go cancels the click.
 */
#include "data/widgets/ClickableLabel.h"

#include <QMouseEvent>

namespace kestros {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace kestros

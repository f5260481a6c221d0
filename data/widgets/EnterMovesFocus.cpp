/*
 * Handles Return and Enter in a watched control by walking its focus chain to the next control
 * that Tab could reach. The key is swallowed even when there is no such control.
 */
#include "data/widgets/EnterMovesFocus.h"

#include <QKeyEvent>
#include <QWidget>

namespace kestros {

void EnterMovesFocus::install(QWidget& control) { control.installEventFilter(new EnterMovesFocus(&control)); }

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    // The widget's own focus chain, as Tab would walk it.
    QWidget* next = control->nextInFocusChain();
    // The chain is circular, so arriving back at the control ends the search when no other one
    // qualifies.
    while (next && next != control && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next && next != control)
        next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace kestros

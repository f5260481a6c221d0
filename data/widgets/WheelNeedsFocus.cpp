#include "data/widgets/WheelNeedsFocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace kestros {

void WheelNeedsFocus::install(QWidget& control) {
    if (control.findChild<WheelNeedsFocus*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    // A wheel-focus control takes the focus first and then changes, which
    // would defeat the rule below.
    if (control.focusPolicy() == Qt::WheelFocus)
        control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new WheelNeedsFocus(&control));
}

void WheelNeedsFocus::installOnDropDowns(QWidget& window) {
    for (QComboBox* list : window.findChildren<QComboBox*>())
        install(*list);
    for (QAbstractSpinBox* box : window.findChildren<QAbstractSpinBox*>())
        install(*box);
}

bool WheelNeedsFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || control->hasFocus())
        return false;
    // Swallowed here but left unaccepted, so the application hands it on to
    // the parent widget.
    event->ignore();
    return true;
}

} // namespace kestros

#include "data/widgets/WheelNeedsFocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace kestros {

void WheelNeedsFocus::install(QWidget& control) {
    if (control.findChild<WheelNeedsFocus*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    // Without the wheel in its focus policy the wheel cannot give it the focus first.
    if (control.focusPolicy() == Qt::WheelFocus)
        control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new WheelNeedsFocus(&control));
}

void WheelNeedsFocus::installOnDropDowns(QWidget& window) {
    for (QComboBox* combo : window.findChildren<QComboBox*>())
        install(*combo);
    for (QAbstractSpinBox* box : window.findChildren<QAbstractSpinBox*>())
        install(*box);
}

bool WheelNeedsFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->hasFocus())
        return false;
    // Stopped here but not accepted: Qt hands the wheel to the parent.
    event->ignore();
    return true;
}

} // namespace kestros

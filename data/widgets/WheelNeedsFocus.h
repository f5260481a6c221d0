#pragma once

#include <QObject>

class QWidget;

namespace kestros {

// The mouse wheel never changes a drop-down list that does not have the
// focus: a user scrolling past the distribution centres or the payees would
// otherwise switch databases or re-run the ledger without meaning to. The
// wheel is left unaccepted, so Qt hands a turn of the user's wheel on to the
// list's parent (a scrolling panel scrolls); a click or Tab gives the list the
// focus as before, the wheel no longer does. Date pickers and spin boxes
// follow the same rule: a wheel passing over them would change a date or a
// number nobody chose.
//
// Every window applies it once, after building its controls:
//     WheelNeedsFocus::installOnDropDowns(*this);
class WheelNeedsFocus : public QObject {
    Q_OBJECT
public:
    explicit WheelNeedsFocus(QObject* parent = nullptr) : QObject(parent) {}

    // Installs the rule, owned by `control`, on one control; once is enough,
    // a second call changes nothing.
    static void install(QWidget& control);
    // On every drop-down list (QComboBox), date picker and spin box
    // (QAbstractSpinBox) inside `window` now, the ones inside other controls
    // included: a window calls it once its controls exist.
    static void installOnDropDowns(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kestros

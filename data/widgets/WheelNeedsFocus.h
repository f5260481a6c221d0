#pragma once

#include <QObject>

class QWidget;

namespace kestros {

// The mouse wheel changes a drop-down list (or a date picker) only while it has
// the keyboard focus. Scrolling over an unfocused one would otherwise switch
// its entry, and with it run whatever the window does on a pick (reconnect a
// database, re-run a query) without the user ever choosing anything. An
// ignored wheel goes on to the widget underneath, so a dialog that scrolls
// still scrolls. The control no longer takes the focus from the wheel either.
//
// Every window applies it once, after building its controls:
//     WheelNeedsFocus::installOnDropDowns(*this);
// Lists created later get it with WheelNeedsFocus::install(*list).
class WheelNeedsFocus : public QObject {
    Q_OBJECT
public:
    // Installs the rule, owned by `control`, on one drop-down list, date picker
    // or spin box.
    static void install(QWidget& control);
    // Installs it on every drop-down list, date picker and spin box inside `window`.
    static void installOnDropDowns(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelNeedsFocus(QObject* parent) : QObject(parent) {}
};

} // namespace kestros

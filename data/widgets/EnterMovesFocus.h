#pragma once

#include <QObject>

class QWidget;

namespace kestros {

// Enter typed in a watched control moves the focus to the next control in tab
// order and goes no further; every other key passes unchanged. One filter can
// watch several controls (the quick search's field list and text box).
class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    explicit EnterMovesFocus(QObject* parent = nullptr) : QObject(parent) {}

    // Installs a filter, owned by `control`, on it.
    static void install(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kestros

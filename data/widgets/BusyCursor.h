#pragma once

#include <QApplication>
#include <QCursor>

namespace kestros {

// Shows the busy cursor over the whole application for a scope: statements
// block the UI thread, and the cursor tells the user the window is working,
// not stuck. Restored also when the scope ends by an error.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace kestros

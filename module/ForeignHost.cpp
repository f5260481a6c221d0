#include "module/ForeignHost.h"

#include <QApplication>

namespace kestros {

void ensureQtApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // QApplication keeps references to both for its whole life.
    static int argc = 1;
    static char name[] = "Kestros";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down while the library unloads
    // would run Qt's clean-up with the host half gone.
    auto* app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Posted events reach Qt through a hidden window of its event dispatcher
    // (on Windows) that it makes the first time it processes events; until
    // then the host's loop would have nothing to deliver them to.
    app->processEvents();
}

} // namespace kestros

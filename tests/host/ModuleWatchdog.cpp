/*
 * Polls every 20 milliseconds for the active modal widget, records its text and then closes it, so
 * that the code waiting on that dialog can go on.
 */
#include "ModuleWatchdog.h"

#include <QApplication>
#include <QMessageBox>

namespace kestros::test {

ModuleWatchdog::ModuleWatchdog() {
    connect(&timer_, &QTimer::timeout, this, &ModuleWatchdog::check);
    // The timer also fires inside a modal dialog's own event loop, which is how check() reaches a
    // dialog that blocks its caller.
    timer_.start(20);
}

void ModuleWatchdog::check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    // A message box is known by its text; a modal window of another class leaves its title
    // instead.
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        closed_ << box->text();
    else
        closed_ << modal->windowTitle();
    modal->close();
}

} // namespace kestros::test

/*
 * Shows each message in a modal Qt box and registers one static instance as the sink that
 * userMessages() callers reach.
 */
#include "module/ModuleMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>

namespace kestros {

void ModuleMessageBoxes::showMessage(MessageKind kind, const std::string& title, const std::string& text) {
    // Messages break lines with CR as the host's boxes do; Qt breaks at LF.
    QString shown = QString::fromStdString(text);
    // The optional LF makes CR LF a single break, while the two CRs before the administrator hint
    // become two LFs, a blank line.
    shown.replace(QRegularExpression(QStringLiteral("\r\n?")), QStringLiteral("\n"));
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, QString::fromStdString(title), shown, QMessageBox::Ok, QApplication::activeWindow());
    // exec runs its own event loop, so the caller waits here while other window events are still
    // handled.
    box.exec();
}

void installModuleMessageBoxes() {
    static ModuleMessageBoxes boxes;
    installUserMessages(&boxes);
}

} // namespace kestros

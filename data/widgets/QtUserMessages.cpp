#include "data/widgets/QtUserMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace kestros {

void QtUserMessages::showMessage(MessageKind kind, const std::string& title, const std::string& text) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    // Texts of the module break lines with a carriage return alone.
    QString body = QString::fromStdString(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, QString::fromStdString(title), body, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace kestros

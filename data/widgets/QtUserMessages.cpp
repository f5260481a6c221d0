/*
 * Shows the module's messages and questions as modal Qt boxes over the active window. Both calls
 * block until the box closes, and both pass their text, but not the title, through the same
 * line-break conversion.
 */
#include "data/widgets/QtUserMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kestros {
namespace {

// Texts of the module break lines with a carriage return alone.
QString boxText(const std::string& text) {
    QString body = QString::fromStdString(text);
    // The pairs go first: replacing lone returns first would leave "a\r\nb" with two line breaks
    // instead of one.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return body;
}

} // namespace

void QtUserMessages::showMessage(MessageKind kind, const std::string& title, const std::string& text) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, QString::fromStdString(title), boxText(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

Answer QtUserMessages::ask(const std::string& title, const std::string& text, QuestionButtons buttons) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), boxText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The buttons carry our own words: Qt's standard ones would speak the
    // language of whatever translation happens to be loaded.
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    QPushButton* cancel = nullptr;
    if (buttons == QuestionButtons::YesNoCancel)
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(buttons == QuestionButtons::YesNoDefaultNo ? no : yes);
    // Escape and the window's close button count as this button, so closing a box without Cancel
    // answers No.
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    // Without a Cancel button, whatever was not Yes is No, even when no button was clicked; with
    // one, the remainder is Cancel.
    if (box.clickedButton() == no || !cancel)
        return Answer::No;
    return Answer::Cancel;
}

} // namespace kestros

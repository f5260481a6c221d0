#include "posting/widgets/MoneyBox.h"

#include "ledger/widgets/LocaleFormats.h"
#include "posting/MoneyText.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kestros {
namespace {

QString escaped(char c) { return QRegularExpression::escape(QString(QLatin1Char(c))); }

} // namespace

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent), separators_(localeSeparators()) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString group = separators_.thousands == '\0' ? QString() : escaped(separators_.thousands);
    const QString pattern =
        QStringLiteral("[0-9%1]{0,15}(%2[0-9]{0,2})?").arg(group, escaped(separators_.decimal));
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setValue(0);
}

double MoneyBox::value() const { return parseMoney(text().toStdString(), separators_).value_or(0.0); }

void MoneyBox::setValue(double value) { setText(QString::fromStdString(formatBalance(value, separators_))); }

void MoneyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only leaving the box rewrites it; a message box or another window
    // taking the focus for a moment leaves the text being typed alone.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        setValue(value());
}

} // namespace kestros

#include "posting/widgets/MoneyBox.h"

#include "posting/widgets/PassingFocus.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kestros {
namespace {

QString escaped(const std::string& separator) {
    return QRegularExpression::escape(QString::fromStdString(separator));
}

} // namespace

MoneyBox::MoneyBox(NumberSeparators separators, QWidget* parent)
    : QLineEdit(parent), separators_(std::move(separators)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and group separators, then at most two decimals: no sign, since amounts are positive.
    const QString group = separators_.thousands.empty() ? QString() : QStringLiteral("|") + escaped(separators_.thousands);
    const QString pattern =
        QStringLiteral("([0-9]%1){0,20}(%2[0-9]{0,2})?").arg(group, escaped(separators_.decimal));
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setValue(0);
}

std::optional<double> MoneyBox::read() const {
    const std::string typed = text().toStdString();
    if (typed.empty())
        return 0.0;
    const std::optional<double> amount = readNumber(typed, separators_);
    if (!amount || *amount < 0)
        return std::nullopt;
    return amount;
}

double MoneyBox::value() const { return read().value_or(0.0); }

void MoneyBox::setValue(double value) { setText(QString::fromStdString(formatBalance(value, separators_))); }

void MoneyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only leaving the box rewrites it; a message box or another window
    // taking the focus for a moment leaves the text being typed alone.
    if (isPassingFocus(event->reason()))
        return;
    // An amount past the 15 digits a double keeps (13 before the separator
    // and two after) could not be written back as typed; it stays as it is,
    // for the posting checks to refuse and the user to mend.
    if (const std::optional<double> amount = read(); amount && *amount < 1e13)
        setValue(*amount);
}

} // namespace kestros

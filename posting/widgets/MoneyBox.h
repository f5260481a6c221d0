#pragma once

#include "ledger/BalanceFormat.h"

#include <QLineEdit>

namespace kestros {

// A box for an amount in the workstation's money format ("0,00" in Brazil):
// right aligned, two decimals, positive. Typing is held to digits and the
// workstation's separators; on leaving, the text is written again in the
// money format, so the box always shows what value() reads.
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);

    // The amount the text reads as; zero for an empty text.
    double value() const;
    void setValue(double value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    NumberSeparators separators_;
};

} // namespace kestros

#pragma once

#include "data/format/NumberFormat.h"

#include <QLineEdit>

#include <optional>

namespace kestros {

// A box for an amount in the workstation's money format ("0,00" in Brazil):
// right aligned, two decimals, positive. Typing is held to digits and the
// workstation's separators; on leaving, a text that reads as an amount is
// written again in the money format, so the box shows what value() reads.
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(NumberSeparators separators, QWidget* parent = nullptr);

    // The amount the text reads as; zero for an empty text or one that is no
    // amount (which the box then keeps as typed, for the user to mend).
    double value() const;
    void setValue(double value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<double> read() const;

    NumberSeparators separators_;
};

} // namespace kestros

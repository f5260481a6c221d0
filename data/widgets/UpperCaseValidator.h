#pragma once

#include <QValidator>

namespace kestros {

// Turns whatever is typed or pasted into capitals as it arrives, the way an
// upper-case text box does: values are stored in capitals, so what a user
// searches for or filters by has to be too. Install it on a QLineEdit with
// setValidator(new UpperCaseValidator(edit)).
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace kestros

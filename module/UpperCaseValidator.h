#pragma once

#include <QValidator>

namespace kestros {

// Turns whatever is typed or pasted into capitals as it arrives, the way an
// upper-case text box does: values are stored in capitals, so the search text
// has to be too.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace kestros

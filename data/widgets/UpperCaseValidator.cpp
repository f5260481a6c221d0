/*
 * Rewrites the input in place and accepts it, empty text included.
 */
#include "data/widgets/UpperCaseValidator.h"

namespace kestros {

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    return Acceptable;
}

} // namespace kestros

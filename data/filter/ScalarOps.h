#pragma once

#include "data/filter/Scalar.h"
#include "data/table/DateTime.h"

#include <compare>
#include <string>
#include <string_view>

namespace kestros::filter {

// The conversions a filter applies when operands of different kinds meet. They
// throw ConversionError with the module's usual wording when a text is not what
// it has to be read as.
Scalar textToNumber(std::string_view text); // an Integer where the text is whole, else a Double
DateTime textToDateTime(std::string_view text); // ISO date and time, or a bare time of day
bool textToBoolean(std::string_view text);
std::string scalarToText(const Scalar& v);
Scalar toNumber(const Scalar& v);   // numbers as they are, texts converted
DateTime toDateTime(const Scalar& v); // dates as they are, texts converted

// Orders two values that are not NULL: texts by their bytes (or folded case),
// numbers by value, and a text against a number, date or Boolean by converting
// the text to the other's kind.
std::partial_ordering compareScalars(const Scalar& a, const Scalar& b, bool foldCase);

} // namespace kestros::filter

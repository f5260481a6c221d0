#pragma once

#include <string>

namespace kestros {

// A number written for a statement or a record: at least one digit before the
// point, exactly four after it, a point as the separator whatever the
// workstation's settings, no thousands separators, "-" in front of negative
// values. 1234.5 gives "1234.5000", -0.125 gives "-0.1250", 2/3 gives "0.6667".
//
// Rounding is half away from zero on the shortest decimal that reads back as
// the same double, so a value typed as 2.00005 gives "2.0001" although its
// binary form lies a hair below. A value that rounds to zero has no sign.
// Throws ConversionError for infinities and NaN, which no statement can hold.
std::string formatDecimalPoint(double value);

} // namespace kestros

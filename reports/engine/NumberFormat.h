#pragma once

#include "data/format/NumberFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestros::reports {

// A number format compiled once per object, from either a printf-like format
//   %[-][width][.precision]type   type n (grouped), m (money, grouped),
//                                 f (fixed), d (whole), g (general), e (scientific)
// or a pattern of "#", "0", "," and "." ("#,##0.00"). Grouped and fixed
// numbers are written by the workstation's rule (data/format/NumberFormat.h).
struct NumberFormat {
    enum class Style : std::uint8_t { Grouped, Fixed, Whole, General, Scientific };
    Style style = Style::General;
    int precision = 2; // decimals; digits for Whole (zero-padded) and General
    int width = 0;     // padded with blanks up to this
    bool padRight = false;
    NumberSeparators separators;
};

std::optional<NumberFormat> parseNumberFormat(std::string_view pattern, const NumberSeparators& separators);

void appendNumber(std::string& out, double value, const NumberFormat& format);
void appendWhole(std::string& out, std::int64_t value, const NumberFormat& format);

} // namespace kestros::reports

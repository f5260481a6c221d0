#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestros {

// The workstation's separators, handed in by the windows (which take them from
// the locale) so that the formatting itself stays plain and testable.
// thousands == '\0' writes no grouping at all.
struct NumberSeparators {
    char thousands = '.';
    char decimal = ',';
};

// The money pattern of every figure on screen.
inline constexpr std::string_view kBalancePattern = "#,###,###,##0.00";

// A number written as "#,###,###,##0.00": grouped by three, at least one digit
// before the decimal separator, exactly two after it, a leading "-" when
// negative. Rounding is half away from zero on the number's 15 significant
// decimal digits, so 2.675 reads 2,68 as a user who typed it expects, and a
// value that rounds to zero never shows as "-0,00".
std::string formatBalance(double value, NumberSeparators sep);

// The same with any count of decimals and grouping on or off; formatBalance is
// formatNumber(value, 2, true, sep). Not-a-number and infinities read "NAN",
// "INF" and "-INF".
std::string formatNumber(double value, int decimals, bool grouped, NumberSeparators sep);

// What a display format made only of "#", "0", "," and "." asks for: the zeros
// after the point are the decimals, and any "," turns grouping on. Other
// formats are not number patterns and give nullopt.
struct NumberPattern {
    int decimals = 0;
    bool grouped = false;
};
std::optional<NumberPattern> parseNumberPattern(std::string_view pattern);

} // namespace kestros

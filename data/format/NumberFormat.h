#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as the workstation writes and reads them: the money figures on
// screen, the grid's display patterns, the report formats and the money box.
// Plain C++: the windows capture the separators from their locale once
// (data/widgets/WorkstationCapture.h) and hand them down.
namespace kestros {

// The workstation's group and decimal separators, as UTF-8 texts (a narrow
// no-break space or an apostrophe are single characters of several bytes).
// An empty `thousands` writes no grouping at all. The defaults are Brazil's.
struct NumberSeparators {
    std::string thousands = ".";
    std::string decimal = ",";

    NumberSeparators() = default;
    NumberSeparators(std::string thousandsSeparator, std::string decimalSeparator)
        : thousands(std::move(thousandsSeparator)), decimal(std::move(decimalSeparator)) {}
    // Single characters; '\0' for no grouping.
    NumberSeparators(char thousandsSeparator, char decimalSeparator)
        : thousands(thousandsSeparator == '\0' ? std::string() : std::string(1, thousandsSeparator)),
          decimal(1, decimalSeparator) {}

    friend bool operator==(const NumberSeparators&, const NumberSeparators&) = default;
};

// The one rule that turns a workstation's settings into separators:
// - a group separator the settings leave out (`groupOmitted`, or an empty one)
//   writes no grouping;
// - a group separator equal to the decimal one would make "1.234" mean two
//   numbers: it becomes the other of point and comma, or none when the
//   decimal separator is neither;
// - an empty decimal separator becomes the point.
// Any other separator is kept as it is, whatever characters it holds.
NumberSeparators workstationSeparators(std::string_view group, std::string_view decimal, bool groupOmitted);

// The money pattern of every figure on screen.
inline constexpr std::string_view kBalancePattern = "#,###,###,##0.00";

// A number written as "#,###,###,##0.00": grouped by three, at least one digit
// before the decimal separator, exactly two after it, a leading "-" when
// negative. Rounding is half away from zero on the number's 15 significant
// decimal digits, so 2.675 reads 2,68 as a user who typed it expects, and a
// value that rounds to zero never shows as "-0,00".
std::string formatBalance(double value, const NumberSeparators& sep);

// The same with any count of decimals and grouping on or off; formatBalance is
// formatNumber(value, 2, true, sep), and a report's "%2.2n" is the same call.
// Not-a-number and infinities read "NAN", "INF" and "-INF".
std::string formatNumber(double value, int decimals, bool grouped, const NumberSeparators& sep);

// A number without a pattern, as the grid shows a field that has none: up to
// 15 significant digits, no trailing zeros, no grouping, the workstation's
// decimal separator (1234.5 reads "1234,5"; 1e20 reads "1e+20").
std::string formatPlainNumber(double value, const NumberSeparators& sep);

// What a display format made only of "#", "0", "," and "." asks for: the zeros
// after the point are the decimals, and any "," turns grouping on. Other
// formats are not number patterns and give nullopt.
struct NumberPattern {
    int decimals = 0;
    bool grouped = false;
};
std::optional<NumberPattern> parseNumberPattern(std::string_view pattern);

// A number typed the way the workstation writes it: blanks around it, an
// optional sign, digits that may be grouped (every group after the first of
// exactly three digits, so "12.5" is no number where the point groups), and
// an optional decimal separator with its decimals. A group separator that is
// a blank of any kind also accepts a plain blank, which is what people type.
// Anything else (letters, a second separator, an exponent) gives nullopt.
std::optional<double> readNumber(std::string_view text, const NumberSeparators& sep);

// The same for whole numbers: no decimal separator; nullopt beyond 64 bits.
std::optional<std::int64_t> readInteger(std::string_view text, const NumberSeparators& sep);

} // namespace kestros

#pragma once

#include <cstdint>
#include <string>

namespace kestros::reports {

// How the values of a text object's fields are written. Literal text around
// them is never formatted.
//   Number:   "%2.2n" and its relatives ("%.0n", "%2.2f", "%d", "%g", "%e",
//             "%m"), or a pattern such as "#,##0.00"; a value that is not a
//             number prints as it is.
//   DateTime: a pattern of d, dd, m, mm, mmm, yy, yyyy, h, hh, n, nn, s, ss,
//             zzz; "/" and ":" stand for the workstation's separators, text in
//             quotes is copied.
// A separator left at '\0' is the workstation's.
enum class FormatKind : std::uint8_t { None, Number, DateTime };

struct DisplayFormat {
    FormatKind kind = FormatKind::None;
    std::string pattern;
    char decimalSeparator = '\0';
    char thousandsSeparator = '\0';
    friend bool operator==(const DisplayFormat&, const DisplayFormat&) = default;
};

} // namespace kestros::reports

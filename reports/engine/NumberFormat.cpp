/*
 * Compiles a format text into a NumberFormat, then writes numbers with it. A text starting with
 * "%" goes through the printf-like parser, any other through the workstation's pattern parser, and
 * one that cannot be read gives nullopt. The two append functions pass a value to each other by
 * style, and both pad only what they have just added to the caller's string.
 */
#include "reports/engine/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestros::reports {
namespace {

std::optional<NumberFormat::Style> styleOf(char type) {
    // Setting this bit turns an upper-case letter into its lower-case one, so "N" and "n" choose
    // the same style.
    switch (type | 0x20) {
    case 'n':
    case 'm':
        return NumberFormat::Style::Grouped;
    case 'f':
        return NumberFormat::Style::Fixed;
    case 'd':
        return NumberFormat::Style::Whole;
    case 'g':
        return NumberFormat::Style::General;
    case 'e':
        return NumberFormat::Style::Scientific;
    default:
        return std::nullopt;
    }
}

// Reads the digits at `at`, if any; false when there are too many to mean anything.
bool readCount(std::string_view s, std::size_t& at, int& out) {
    // With no digits here from_chars leaves `out` and the position as they were, so the caller's
    // preset value stands and the call still succeeds.
    const char* begin = s.data() + at;
    const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && out > 64))
        return false;
    at += static_cast<std::size_t>(end - begin);
    return true;
}

std::optional<NumberFormat> parsePrintf(std::string_view p, NumberFormat f) {
    std::size_t at = 1;
    if (at < p.size() && p[at] == '-') {
        f.padRight = true;
        ++at;
    }
    // -1 marks a precision that was not given. "%8.2n" gives width 8 and precision 2, "%.f"
    // precision 0, and "%f" falls through to the default below.
    int precision = -1;
    if (!readCount(p, at, f.width))
        return std::nullopt;
    if (at < p.size() && p[at] == '.') {
        ++at;
        precision = 0;
        if (!readCount(p, at, precision))
            return std::nullopt;
    }
    // Exactly one character, the type, must be left: this refuses both a missing type and text
    // after it.
    if (at + 1 != p.size())
        return std::nullopt;
    const auto style = styleOf(p[at]);
    if (!style)
        return std::nullopt;
    f.style = *style;
    const bool general = f.style == NumberFormat::Style::General || f.style == NumberFormat::Style::Scientific;
    f.precision = precision >= 0 ? precision : f.style == NumberFormat::Style::Whole ? 0 : general ? 15 : 2;
    // Scientific prints one digit before the point and passes precision - 1 to printf. A 0 would
    // arrive there as -1, which printf takes as no precision at all.
    if (general && f.precision == 0)
        f.precision = 1;
    return f;
}

void pad(std::string& out, std::size_t start, const NumberFormat& f) {
    const std::size_t written = out.size() - start;
    const auto width = static_cast<std::size_t>(f.width);
    // A text that is already wide enough is never cut.
    if (written >= width)
        return;
    if (f.padRight)
        out.append(width - written, ' ');
    else
        out.insert(start, width - written, ' ');
}

// printf output with the point swapped for the workstation's separator.
void appendPrintf(std::string& out, const char* spec, int precision, double value, const std::string& decimal) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, spec, precision, value);
    for (int i = 0; i < n && i < static_cast<int>(sizeof buf); ++i) {
        if (buf[i] == '.')
            out += decimal;
        else
            out.push_back(buf[i]);
    }
}

} // namespace

std::optional<NumberFormat> parseNumberFormat(std::string_view pattern, const NumberSeparators& separators) {
    NumberFormat f;
    f.separators = separators;
    if (!pattern.empty() && pattern.front() == '%')
        return parsePrintf(pattern, f);
    const auto p = parseNumberPattern(pattern);
    if (!p)
        return std::nullopt;
    f.style = p->grouped ? NumberFormat::Style::Grouped : NumberFormat::Style::Fixed;
    f.precision = p->decimals;
    return f;
}

void appendNumber(std::string& out, double value, const NumberFormat& f) {
    const std::size_t start = out.size();
    switch (f.style) {
    case NumberFormat::Style::Grouped:
    case NumberFormat::Style::Fixed: {
        const bool grouped = f.style == NumberFormat::Style::Grouped;
        out += formatNumber(value, f.precision, grouped, f.separators);
        break;
    }
    case NumberFormat::Style::Whole:
        // llround has no defined result for infinity or NaN, so these are written as 0.
        // appendWhole pads by itself, hence the return.
        appendWhole(out, std::isfinite(value) ? std::llround(value) : 0, f);
        return;
    case NumberFormat::Style::General:
        appendPrintf(out, "%.*g", f.precision, value, f.separators.decimal);
        break;
    case NumberFormat::Style::Scientific:
        appendPrintf(out, "%.*E", f.precision - 1, value, f.separators.decimal);
        break;
    }
    pad(out, start, f);
}

void appendWhole(std::string& out, std::int64_t value, const NumberFormat& f) {
    // appendNumber comes back here only for Whole, so the two functions cannot call each other
    // endlessly.
    if (f.style != NumberFormat::Style::Whole) {
        appendNumber(out, static_cast<double>(value), f);
        return;
    }
    const std::size_t start = out.size();
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view digits(buf, static_cast<std::size_t>(end - buf));
    // The sign is written first so that the zeros go between it and the digits: -7 with precision
    // 3 and width 6 becomes "-007", then gets two blanks in front.
    if (!digits.empty() && digits.front() == '-') {
        out.push_back('-');
        digits.remove_prefix(1);
    }
    if (digits.size() < static_cast<std::size_t>(f.precision))
        out.append(static_cast<std::size_t>(f.precision) - digits.size(), '0');
    out.append(digits);
    pad(out, start, f);
}

} // namespace kestros::reports

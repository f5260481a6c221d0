/*
 * Formats a double by working on its decimal digits as text. decimalOf prints the magnitude and
 * locates the decimal point, roundTo cuts the digits to the wanted places, and formatNumber then
 * adds sign, grouping and separators. parseNumberPattern is separate and yields the decimals and
 * grouping that formatNumber takes.
 */
#include "ledger/BalanceFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestros {
namespace {

// Digits of |value| and the position of the decimal point among them, from the
// 15 significant digits a double reliably carries.
struct Decimal {
    std::string digits;
    std::size_t point = 0; // digits[0, point) is the integer part
};

Decimal decimalOf(double magnitude) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    Decimal d;
    d.digits.push_back(buf[0]);
    d.digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const int intDigits = exponent + 1;
    if (intDigits <= 0) {
        d.digits.insert(0, static_cast<std::size_t>(1 - intDigits), '0');
        d.point = 1;
    } else {
        d.point = static_cast<std::size_t>(intDigits);
        if (d.digits.size() < d.point)
            d.digits.append(d.point - d.digits.size(), '0');
    }
    return d;
}

void roundTo(Decimal& d, std::size_t decimals) {
    const std::size_t keep = d.point + decimals;
    if (d.digits.size() < keep) {
        d.digits.append(keep - d.digits.size(), '0');
        return;
    }
    // The first dropped digit alone decides: 2.675 to two places keeps 267, sees 5 and becomes
    // 268.
    const bool up = d.digits.size() > keep && d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up)
        return;
    for (std::size_t i = keep; i-- > 0;) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    // Reached when every kept digit was 9: 9.999 turns into 000, then 1000 with point 2, which is
    // 10.00.
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
}

} // namespace

std::string formatNumber(double value, int decimals, bool grouped, NumberSeparators sep) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    Decimal d = decimalOf(std::fabs(value));
    roundTo(d, places);

    std::size_t lead = 0;
    while (lead + 1 < d.point && d.digits[lead] == '0')
        ++lead;
    const std::string_view integer(d.digits.data() + lead, d.point - lead);
    const std::string_view fraction(d.digits.data() + d.point, places);

    std::string out;
    // Decided after rounding, so -0.004 at two places leaves 000 and gets no minus.
    const bool negative = value < 0 && d.digits.find_first_not_of('0') != std::string::npos;
    if (negative)
        out.push_back('-');
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A separator precedes a digit when the digits left, itself included, are a multiple of
        // three: 1234567 splits at i = 1 and i = 4.
        if (grouped && sep.thousands != '\0' && i > 0 && (integer.size() - i) % 3 == 0)
            out.push_back(sep.thousands);
        out.push_back(integer[i]);
    }
    if (places > 0) {
        out.push_back(sep.decimal);
        out.append(fraction);
    }
    return out;
}

std::string formatBalance(double value, NumberSeparators sep) { return formatNumber(value, 2, true, sep); }

std::optional<NumberPattern> parseNumberPattern(std::string_view pattern) {
    if (pattern.empty() || pattern.find_first_not_of("#0,.") != std::string_view::npos)
        return std::nullopt;
    NumberPattern p;
    const std::size_t point = pattern.find('.');
    // Commas count just before the point, and "#" after it adds no decimal: "#,##0.0#" gives
    // grouping and one decimal.
    p.grouped = pattern.substr(0, point).find(',') != std::string_view::npos;
    if (point != std::string_view::npos) {
        const std::string_view tail = pattern.substr(point + 1);
        for (const char c : tail)
            if (c == '0')
                ++p.decimals;
    }
    return p;
}

} // namespace kestros

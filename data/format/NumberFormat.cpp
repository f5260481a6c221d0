/*
 * Converts between doubles and the text of the workstation's separators. Patterned output goes
 * through a string of decimal digits: decimalOf produces it, roundTo cuts it to the wanted places,
 * and formatNumber adds sign, grouping and decimal separator. Reading runs the other way:
 * plainDigits checks the typed text and reduces it to plain ASCII, which readNumber and
 * readInteger then convert. The separators are passed in on each call, so no state is shared.
 */
#include "data/format/NumberFormat.h"

#include "data/table/Blanks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kestros {
namespace {

// Digits of |value| and the position of the decimal point among them, from the
// 15 significant digits a double reliably carries.
struct Decimal {
    std::string digits;
    std::size_t point = 0; // digits[0, point) is the integer part
};

// Needs a finite magnitude that is not negative, since it relies on the layout digit, point, 14
// digits, exponent; formatNumber returns early for NaN and infinities and passes the absolute
// value. 1234.5 prints as 1.23450000000000e+03, giving the digits 123450000000000 with the point
// at 4.
Decimal decimalOf(double magnitude) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    Decimal d;
    d.digits.push_back(buf[0]);
    d.digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const int intDigits = exponent + 1;
    if (intDigits <= 0) {
        // Below one, zeros go in front so that one integer digit exists: 0.05 has exponent -2, so
        // two zeros make 005… with the point at 1.
        d.digits.insert(0, static_cast<std::size_t>(1 - intDigits), '0');
        d.point = 1;
    } else {
        d.point = static_cast<std::size_t>(intDigits);
        // Beyond 15 integer digits the rest are zeros: 1e20 is padded to 21 digits, so the point
        // never lies past the end of the string.
        if (d.digits.size() < d.point)
            d.digits.append(d.point - d.digits.size(), '0');
    }
    return d;
}

// Rounds on the decimal digits, not on the binary value: 2.675 to two places keeps 267, sees the 5
// that follows and becomes 268. Afterwards the string holds exactly point + decimals digits, which
// formatNumber relies on when it slices it.
void roundTo(Decimal& d, std::size_t decimals) {
    const std::size_t keep = d.point + decimals;
    if (d.digits.size() < keep) {
        d.digits.append(keep - d.digits.size(), '0');
        return;
    }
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
    // Reached only when every kept digit was a 9: 9.995 to two places goes from 999 to 000, then
    // to 1000 with the point moved to 2, which reads 10.00.
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
}

bool isBlankSeparator(std::string_view s) {
    return s == " " || s == "\u00A0" || s == "\u202F" || s == "\u2007";
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a group separator at the start of `s`, or 0. A blank of any
// kind stands for the others, since a typed blank is the plain one.
std::size_t groupSeparatorAt(std::string_view s, const NumberSeparators& sep) {
    if (sep.thousands.empty())
        return 0;
    if (s.starts_with(sep.thousands))
        return sep.thousands.size();
    if (isBlankSeparator(sep.thousands))
        for (const std::string_view blank : {" ", "\u00A0", "\u202F", "\u2007"})
            if (s.starts_with(blank))
                return blank.size();
    return 0;
}

std::string groupSeparatorFor(std::string_view group, std::string_view decimal, bool groupOmitted) {
    if (groupOmitted || group.empty())
        return {};
    if (group != decimal)
        return std::string(group);
    if (decimal == ",")
        return ".";
    if (decimal == ".")
        return ",";
    return {};
}

// The digits of a typed number, its sign and its decimals, in plain ASCII
// ("-1234.5"), or nullopt when the text is no number in these separators.
std::optional<std::string> plainDigits(std::string_view text, const NumberSeparators& sep, bool decimalsAllowed) {
    std::string_view s = trimBlanks(text);
    std::string out;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        // A plus sign is accepted but not copied, because std::from_chars refuses a leading one.
        if (s.front() == '-')
            out.push_back('-');
        s.remove_prefix(1);
    }
    std::size_t digits = 0;
    std::size_t groupDigits = 0; // digits since the last group separator
    bool grouped = false;
    while (!s.empty()) {
        if (isDigit(s.front())) {
            out.push_back(s.front());
            ++digits;
            ++groupDigits;
            s.remove_prefix(1);
            continue;
        }
        const std::size_t group = groupSeparatorAt(s, sep);
        if (group == 0)
            break;
        // The first group holds one to three digits, every later one three.
        if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
            return std::nullopt;
        grouped = true;
        groupDigits = 0;
        s.remove_prefix(group);
    }
    // No separator follows the last group, so the loop never checked it; 12.5 fails here where the
    // point groups.
    if (grouped && groupDigits != 3)
        return std::nullopt;
    if (!s.empty() && !sep.decimal.empty() && s.starts_with(sep.decimal)) {
        if (!decimalsAllowed)
            return std::nullopt;
        s.remove_prefix(sep.decimal.size());
        out.push_back('.');
        while (!s.empty() && isDigit(s.front())) {
            out.push_back(s.front());
            // Counting decimals as digits lets ",5" through while a lone "," is still refused
            // below.
            ++digits;
            s.remove_prefix(1);
        }
    }
    if (!s.empty() || digits == 0)
        return std::nullopt;
    return out;
}

} // namespace

std::string formatNumber(double value, int decimals, bool grouped, const NumberSeparators& sep) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // A negative count of decimals is treated as zero.
    const std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    Decimal d = decimalOf(std::fabs(value));
    roundTo(d, places);

    std::size_t lead = 0;
    while (lead + 1 < d.point && d.digits[lead] == '0')
        ++lead;
    const std::string_view integer(d.digits.data() + lead, d.point - lead);
    const std::string_view fraction(d.digits.data() + d.point, places);

    std::string out;
    // Tested on the rounded digits, so -0.004 at two places is written without a minus sign.
    const bool negative = value < 0 && d.digits.find_first_not_of('0') != std::string::npos;
    if (negative)
        out.push_back('-');
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // Counts the digits still to come: in 1234567 a separator goes in when six and when three
        // are left.
        if (grouped && i > 0 && (integer.size() - i) % 3 == 0)
            out += sep.thousands;
        out.push_back(integer[i]);
    }
    if (places > 0) {
        out += sep.decimal;
        out.append(fraction);
    }
    return out;
}

std::string formatBalance(double value, const NumberSeparators& sep) { return formatNumber(value, 2, true, sep); }

std::optional<NumberPattern> parseNumberPattern(std::string_view pattern) {
    if (pattern.empty() || pattern.find_first_not_of("#0,.") != std::string_view::npos)
        return std::nullopt;
    NumberPattern p;
    const std::size_t point = pattern.find('.');
    // Only the text before the first point decides grouping, or the whole pattern when it has no
    // point. "#,##0.00" gives grouping and two decimals; "0.##" gives no decimals, as "#" is not
    // counted.
    p.grouped = pattern.substr(0, point).find(',') != std::string_view::npos;
    if (point != std::string_view::npos) {
        const std::string_view tail = pattern.substr(point + 1);
        for (const char c : tail)
            if (c == '0')
                ++p.decimals;
    }
    return p;
}



NumberSeparators workstationSeparators(std::string_view group, std::string_view decimal, bool groupOmitted) {
    // Settled before the group separator, which is compared with it: an empty decimal with "." for
    // groups becomes the point, and the groups then move to ",".
    const std::string_view point = decimal.empty() ? std::string_view(".") : decimal;
    return NumberSeparators(groupSeparatorFor(group, point, groupOmitted), std::string(point));
}

std::string formatPlainNumber(double value, const NumberSeparators& sep) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0"; // a negative zero too: "-0" is no amount anyone typed
    char buf[40];
    // Fifteen digits hide binary noise, so 0.1 + 0.2 reads as 0.3; the exponent form starts at
    // 1e15 and below 0.0001.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string out;
    for (const char* p = buf; *p != '\0'; ++p) {
        if (*p == '.')
            out += sep.decimal;
        else
            out.push_back(*p);
    }
    return out;
}

std::optional<double> readNumber(std::string_view text, const NumberSeparators& sep) {
    const auto digits = plainDigits(text, sep, true);
    if (!digits)
        return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(digits->data(), digits->data() + digits->size(), value);
    // Both checks matter: the error code catches a number too large for a double, the end pointer
    // any text left unconverted.
    if (res.ec != std::errc() || res.ptr != digits->data() + digits->size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> readInteger(std::string_view text, const NumberSeparators& sep) {
    // With decimals disallowed, even "5," is refused.
    const auto digits = plainDigits(text, sep, false);
    if (!digits)
        return std::nullopt;
    std::int64_t value = 0;
    const auto res = std::from_chars(digits->data(), digits->data() + digits->size(), value);
    if (res.ec != std::errc() || res.ptr != digits->data() + digits->size())
        return std::nullopt;
    return value;
}

} // namespace kestros

/*
 * Turns values into text for an SQL statement. Numbers are written as their shortest round-trip
 * digits and then rounded as text, so no binary arithmetic disturbs the decimals; dates and times
 * are split by DateTime and padded with zeros; texts and bytes are escaped one character at a
 * time. The quoted date and time forms wrap the plain ones.
 */
#include "data/sql/SqlLiterals.h"

#include "data/table/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace kestros::sql {
namespace {

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

} // namespace

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

std::string dateText(DateTime day, std::string_view separator) {
    int y = 0, m = 0, d = 0;
    day.toDate(y, m, d);
    char year[8];
    std::snprintf(year, sizeof year, "%04d", y);
    std::string out = twoDigits(m);
    out += separator;
    out += twoDigits(d);
    out += separator;
    out += year;
    return out;
}

std::string dateLiteral(DateTime day) { return "'" + dateText(day) + "'"; }

std::string timeText(DateTime time, std::string_view separator) {
    int h = 0, n = 0, s = 0, ms = 0;
    // The milliseconds are fetched but not used, so 08:30:00.999 is cut to 08:30:00, not rounded
    // up.
    time.toTime(h, n, s, ms);
    std::string out = twoDigits(h);
    out += separator;
    out += twoDigits(n);
    out += separator;
    out += twoDigits(s);
    return out;
}

std::string timeLiteral(DateTime time) { return "'" + timeText(time) + "'"; }

std::string decimalPoint(double value, int decimals) {
    if (!std::isfinite(value))
        throw ConversionError("'" + std::string(std::isnan(value) ? "NaN" : "INF") +
                              "' não é um número válido");
    // A negative count of decimals is taken as zero.
    const std::size_t places = static_cast<std::size_t>(std::max(decimals, 0));
    // Shortest fixed notation that round-trips; a double needs at most 309
    // digits before the point and 1074 after it.
    char buf[1500];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    if (res.ec != std::errc())
        throw ConversionError("número longo demais para ser escrito");
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));

    const std::size_t point = text.find('.');
    std::string fraction = point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
    // The first digit cut off decides alone: 2.00005 at four places has the fraction "00005",
    // whose fifth digit rounds it up.
    const bool roundUp = fraction.size() > places && fraction[places] >= '5';
    // Cuts or pads to the asked length: "5" becomes "5000" at four places.
    fraction.resize(places, '0');
    std::string all = std::string(text.substr(0, point)) + fraction; // every digit kept, no point
    if (roundUp) {
        // Carries through the nines from the right: 0.99996 at four places is "09999" here and
        // becomes "10000", read as 1.0000.
        std::size_t i = all.size();
        while (i > 0) {
            --i;
            if (all[i] == '9') {
                all[i] = '0';
                continue;
            }
            ++all[i];
            break;
        }
        // Only a number made up of nines gets here with a leading zero: 9.99996 turns "99999" into
        // "00000" and needs a 1 in front.
        if (i == 0 && all[0] == '0')
            all.insert(all.begin(), '1');
    }
    std::string out = all.substr(0, all.size() - places);
    if (places > 0)
        out += "." + all.substr(all.size() - places);
    // Tested after rounding, so -0.00001 at four places gives "0.0000".
    const bool zero = all.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero) ? "-" + out : out;
}

std::string bytesLiteral(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "X'";
    for (const char c : bytes) {
        // A signed char of 0x80 or more would give a negative index into kHex.
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    out += '\'';
    return out;
}

} // namespace kestros::sql

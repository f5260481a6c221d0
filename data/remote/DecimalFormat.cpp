/*
 * Rounds a double to four decimals by working on the characters of its shortest decimal form, so
 * no binary arithmetic can tip a tie the wrong way.
 */
#include "data/remote/DecimalFormat.h"

#include "data/table/Errors.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kestros {

std::string formatDecimalPoint(double value) {
    if (!std::isfinite(value))
        throw ConversionError("'" + std::string(std::isnan(value) ? "NaN" : "INF") +
                              "' não é um número válido");
    // Shortest fixed notation that round-trips; a double needs at most 309
    // digits before the point and 1074 after it.
    char buf[1500];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    if (res.ec != std::errc())
        throw ConversionError("número longo demais para ser escrito");
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));

    const std::size_t point = text.find('.');
    std::string digits(text.substr(0, point)); // integer part
    std::string fraction = point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
    // The fifth decimal alone decides: 2.00005 has the fraction "00005", so fraction[4] is '5' and
    // it rounds up. Shorter fractions are only padded with zeros.
    const bool roundUp = fraction.size() > 4 && fraction[4] >= '5';
    fraction.resize(4, '0');
    std::string all = digits + fraction;
    if (roundUp) {
        std::size_t i = all.size();
        // The carry runs left through the nines: 9.99996 is held as "99999", becomes "00000", and
        // the '1' inserted below makes it "100000", written as 10.0000.
        while (i > 0) {
            --i;
            if (all[i] == '9') {
                all[i] = '0';
                continue;
            }
            ++all[i];
            break;
        }
        // i is also 0 when the first digit itself took the carry, but that digit is then no longer
        // '0'.
        if (i == 0 && all[0] == '0')
            all.insert(all.begin(), '1');
    }
    const std::string intPart = all.substr(0, all.size() - 4);
    const std::string out = intPart + "." + all.substr(all.size() - 4);
    const bool zero = all.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero) ? "-" + out : out;
}

} // namespace kestros

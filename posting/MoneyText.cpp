/*
 * Turns a typed amount into a double by rebuilding it as plain digits with a '.' and handing that
 * to from_chars, which ignores the locale.
 */
#include "posting/MoneyText.h"

#include <charconv>
#include <string>

namespace kestros {

std::optional<double> parseMoney(std::string_view text, NumberSeparators sep) {
    std::string plain;
    plain.reserve(text.size());
    bool point = false;
    int decimals = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            plain += c;
            // With ',' as the decimal separator "1,25" passes, while "1,250" is refused at its
            // third decimal rather than rounded.
            if (point && ++decimals > 2)
                return std::nullopt;
        } else if (c == sep.decimal && !point) {
            point = true;
            plain += '.';
        } else if (c == sep.thousands && sep.thousands != '\0' && !point) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // A lone separator of either kind counts as zero too.
    if (plain.empty() || plain == ".")
        return 0.0;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

} // namespace kestros

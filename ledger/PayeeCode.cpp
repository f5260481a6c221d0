/*
 * Judges the characters first, then converts the whole text, minus included, and keeps it beside
 * its number.
 */
#include "ledger/PayeeCode.h"

#include <algorithm>
#include <charconv>

namespace kestros {

std::optional<PayeeCode> PayeeCode::parse(std::string_view text, Sign sign) {
    std::string_view digits = text;
    if (sign == Sign::Allowed && digits.starts_with('-'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still be too many: 2147483648 passes the test above and is refused here.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return PayeeCode(value, text);
}

} // namespace kestros

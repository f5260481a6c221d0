#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestros {

// A payee's code (CODIGO_FAVORECIDO, a 32-bit integer) as a text names it:
// decimal digits, leading zeros allowed, and a minus in front only where the
// text comes from the payee list, whose codes may be stored negative. Every
// place that takes a code from a text judges it here, so a text that is no
// code never reaches a statement.
class PayeeCode {
public:
    enum class Sign { Refused, Allowed };

    // nullopt for an empty text, anything but digits (after the minus, where
    // allowed), and a number beyond 32 bits.
    static std::optional<PayeeCode> parse(std::string_view text, Sign sign = Sign::Refused);

    std::int32_t value() const { return value_; }
    // The text as given, leading zeros and all: statements write it so.
    const std::string& text() const { return text_; }

private:
    PayeeCode(std::int32_t value, std::string_view text) : value_(value), text_(text) {}

    std::int32_t value_;
    std::string text_;
};

} // namespace kestros

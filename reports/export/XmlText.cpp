/*
 * Turns text and numbers into the forms XML output carries; one shared markup escaper serves both
 * text functions, and numbers ignore the locale.
 */
#include "reports/export/XmlText.h"

#include "data/format/MarkupText.h"

#include <charconv>
#include <cmath>

namespace kestros::reports {

void appendXmlEscaped(std::string& out, std::string_view text) {
    appendMarkupEscaped(out, text, MarkupEscape::Anywhere);
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendXmlEscaped(out, text);
    return out;
}

std::string xmlNumber(double value) {
    // NaN and the infinities are written as 0.
    if (!std::isfinite(value))
        return "0";
    char buf[32];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    return error == std::errc() ? std::string(buf, end) : std::string("0");
}

} // namespace kestros::reports

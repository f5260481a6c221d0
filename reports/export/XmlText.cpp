/*
 * Builds the strings that go into XML and HTML output: escaping works byte by byte and appends to
 * the caller's buffer, which xmlEscaped wraps for a fresh string, while numbers take a separate,
 * locale-free path.
 */
#include "reports/export/XmlText.h"

#include <charconv>
#include <cmath>

namespace kestros::reports {

void appendXmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\n':
            out += "&#10;";
            break;
        // Dropped, so a CRLF pair comes out as one line break.
        case '\r':
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
            // and accented letters would vanish.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
            break;
        }
    }
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendXmlEscaped(out, text);
    return out;
}

std::string xmlNumber(double value) {
    if (!std::isfinite(value))
        return "0";
    char buf[32];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    return error == std::errc() ? std::string(buf, end) : std::string("0");
}

} // namespace kestros::reports

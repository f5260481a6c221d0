#include "data/format/MarkupText.h"

namespace kestros {

void appendMarkupEscaped(std::string& out, std::string_view text, MarkupEscape escape) {
    const bool anywhere = escape == MarkupEscape::Anywhere;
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
            out += anywhere ? "&quot;" : "\"";
            break;
        case '\'':
            out += anywhere ? "&apos;" : "'";
            break;
        case '\n':
            out += anywhere ? "&#10;" : "\n";
            break;
        case '\t':
            out += anywhere ? "&#9;" : "\t";
            break;
        default:
            if (!anywhere || static_cast<unsigned char>(c) >= 0x20)
                out += c;
            break;
        }
    }
}

} // namespace kestros

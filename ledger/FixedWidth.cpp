/*
 * Measures, cuts and pads UTF-8 text by counting only the bytes that begin a character, so a text
 * is never decoded.
 */
#include "ledger/FixedWidth.h"

namespace kestros {
namespace {

// Continuation bytes have the form 10xxxxxx: 0xA9 masks to 0x80, while 0x41 gives 0x40 and 0xC3
// gives 0xC0.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

} // namespace

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if (!isContinuation(c))
            ++n;
    return n;
}

std::string_view utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i]))
            continue;
        // Tested at the next character's first byte, so the last one kept has all its bytes: "éa"
        // cut to 1 gives two bytes.
        if (seen == count)
            return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::string padFixed(std::string_view text, char fill, char side, std::size_t width) {
    const std::size_t length = utf8Length(text);
    if (length < width && side == 'A')
        return std::string(width - length, fill).append(text);
    if (length < width && side == 'D')
        return std::string(text).append(width - length, fill);
    return std::string(utf8Prefix(text, width));
}

} // namespace kestros

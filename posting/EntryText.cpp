/*
 * Tests a typed text for storage and words the first obstacle as the end of a sentence that
 * firstFailedCheck begins with the field's name. Validity comes first because the later tests read
 * the bytes as UTF-8.
 */
#include "posting/EntryText.h"

#include "data/platform/Cp1252.h"
#include "ledger/FixedWidth.h"

#include <algorithm>

namespace kestros {
namespace {

bool isControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // below 0x20, so "é" would be refused.
    return b < 0x20 || b == 0x7F;
}

// U+0080 to U+009F, written C2 80 to C2 9F.
bool holdsC1Control(std::string_view text) {
    // In valid UTF-8 the byte C2 only ever starts a character, so a matching pair is one
    // character.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    return false;
}

bool holdsControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isControl) || holdsC1Control(text);
}

} // namespace

bool isStatementSafe(std::string_view text) { return isValidUtf8(text) && !holdsControl(text); }

std::optional<std::string> unstorableText(std::string_view text, std::size_t maxChars, TextRoute route) {
    if (!isValidUtf8(text))
        return std::string("contém bytes que não formam um texto válido");
    if (holdsControl(text))
        return std::string("contém caracteres de controle");
    if (route == TextRoute::WebServer && !fitsWindows1252(text))
        return std::string("contém caracteres que o servidor de aplicação não transmite");
    // With npos as maxChars, as for the payee's code, this test never fails.
    if (utf8Length(text) > maxChars)
        return "aceita no máximo " + std::to_string(maxChars) + " caracteres";
    return std::nullopt;
}

} // namespace kestros

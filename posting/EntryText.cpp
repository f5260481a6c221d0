#include "posting/EntryText.h"

#include "data/platform/Cp1252.h"
#include "ledger/FixedWidth.h"

#include <algorithm>

namespace kestros {
namespace {

bool isControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

} // namespace

bool isStatementSafe(std::string_view text) {
    return isValidUtf8(text) && std::none_of(text.begin(), text.end(), isControl);
}

std::optional<std::string> unstorableText(std::string_view text, std::size_t maxChars) {
    if (!isValidUtf8(text))
        return std::string("contém bytes que não formam um texto válido");
    if (std::any_of(text.begin(), text.end(), isControl))
        return std::string("contém caracteres de controle");
    if (utf8Length(text) > maxChars)
        return "aceita no máximo " + std::to_string(maxChars) + " caracteres";
    return std::nullopt;
}

} // namespace kestros

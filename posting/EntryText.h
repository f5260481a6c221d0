#pragma once

#include "data/tavik/TextRoute.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestros {

// What posting accepts in a typed text: well-formed UTF-8 with no control
// characters (NUL, line breaks, tabs, DEL, the C1 controls), within the width of the column it
// goes to. A text that breaks one of these is refused as a whole, never cut or
// cleaned, so what is stored is always exactly what was typed.

// Why the text cannot be stored as it stands; nullopt when it can. maxChars
// counts characters, not bytes. Through the web server (TextRoute::WebServer)
// a character outside Windows-1252 would arrive as "?": such a text is refused
// rather than stored changed.
std::optional<std::string> unstorableText(std::string_view text, std::size_t maxChars,
                                          TextRoute route = TextRoute::Direct);

// Whether a statement may carry the text as a literal: well-formed UTF-8
// without control characters.
bool isStatementSafe(std::string_view text);

} // namespace kestros

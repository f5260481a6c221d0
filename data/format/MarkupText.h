#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestros {

// How much of a text markup must escape.
enum class MarkupEscape : std::uint8_t {
    // "&", "<" and ">" as entities: text between tags can then neither end an
    // element nor add one. It is all the web server's error page escapes, and
    // all that its readers decode.
    Content,
    // Also '"' and "'" as entities, line feeds and tabs as character
    // references (so attribute values keep them), carriage returns and the
    // control characters XML cannot carry dropped: safe anywhere in XML and
    // HTML, attribute values included.
    Anywhere,
};

// Appends `text` (UTF-8) to `out`, escaped as `escape` says.
void appendMarkupEscaped(std::string& out, std::string_view text, MarkupEscape escape);

} // namespace kestros

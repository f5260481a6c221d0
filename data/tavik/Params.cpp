/*
 * Finds parameters by position or name and cuts statement text into quoted stretches and
 * placeholders. scanPlaceholders leaves the quotes to splitQuotedStretches, and both take the end
 * of a name from placeholderEnd. They must go on sharing it, or a quote inside a name could open a
 * stretch for one and not for the other.
 */
#include "data/tavik/Params.h"

#include "data/table/Errors.h"
#include "data/table/TextCollation.h"

namespace kestros {

Param& ParamList::operator[](std::size_t i) {
    if (i >= params_.size())
        throw DataSetError("Índice da lista fora dos limites (" + std::to_string(i) + ")");
    return params_[i];
}

// Borrows the bounds check and error of the non-const overload; nothing is written through the
// cast.
const Param& ParamList::operator[](std::size_t i) const { return const_cast<ParamList&>(*this)[i]; }

// The pointer leads into the vector, so a later add or clear can invalidate it.
Param* ParamList::findParam(std::string_view name) {
    for (auto& p : params_)
        if (textEquals(p.name(), name, true))
            return &p;
    return nullptr;
}

Param& ParamList::paramByName(std::string_view name) {
    if (Param* p = findParam(name))
        return *p;
    throw DataSetError("Parâmetro '" + std::string(name) + "' não encontrado");
}

namespace {

bool endsPlaceholderName(char c) { return c == ' ' || c == ',' || c == ';' || c == ')' || c == '\r' || c == '\n'; }
bool isQuote(char c) { return c == '\'' || c == '"' || c == '`'; }

// Where a placeholder starting at `colon` ends. Its name may hold quote
// characters: it runs to the next delimiter whatever comes before.
std::size_t placeholderEnd(std::string_view text, std::size_t colon) {
    std::size_t end = colon + 1;
    while (end < text.size() && !endsPlaceholderName(text[end]))
        ++end;
    return end;
}

} // namespace

std::vector<TextStretch> splitQuotedStretches(std::string_view text) {
    std::vector<TextStretch> out;
    std::size_t start = 0; // of the unquoted stretch being read
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            // Both colons are skipped together, or the second would be taken for the start of a
            // placeholder.
            i += 2;
        } else if (c == ':') {
            i = placeholderEnd(text, i);
        } else if (isQuote(c)) {
            // Empty unquoted stretches are left out, so 'a''b' gives just two quoted ones, 'a' and
            // 'b'.
            if (i > start)
                out.push_back({text.substr(start, i - start), false});
            const std::size_t close = text.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.push_back({text.substr(i, end - i), true});
            i = start = end;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        out.push_back({text.substr(start), false});
    return out;
}

// For "a = :ID and b::c" this gives "a = ? and b:c" and the single name "ID".
ScannedStatement scanPlaceholders(std::string_view text) {
    ScannedStatement out;
    out.positionalText.reserve(text.size());
    for (const TextStretch& stretch : splitQuotedStretches(text)) {
        const std::string_view part = stretch.text;
        if (stretch.quoted) {
            out.positionalText += part;
            continue;
        }
        std::size_t i = 0;
        while (i < part.size()) {
            if (part[i] != ':') {
                out.positionalText += part[i++];
            } else if (i + 1 < part.size() && part[i + 1] == ':') {
                out.positionalText += ':';
                i += 2;
            } else {
                const std::size_t end = placeholderEnd(part, i);
                // The length leaves out the colon; a colon directly followed by a delimiter yields
                // an empty name.
                out.names.emplace_back(part.substr(i + 1, end - i - 1));
                out.positionalText += '?';
                i = end;
            }
        }
    }
    return out;
}

} // namespace kestros

/*
 * Decides from its first seven characters whether a statement is a query, working on a view so
 * that no text is copied.
 */
#include "data/remote/StatementKind.h"

namespace kestros::remote {

bool isSelectStatement(std::string_view s) {
    const auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blankOrControl(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blankOrControl(s.back()))
        s.remove_suffix(1);
    constexpr std::string_view kSelect = "select ";
    // Trimming comes first, so a bare "select " shrinks to six characters and is refused here.
    if (s.size() < kSelect.size())
        return false;
    for (std::size_t i = 0; i < kSelect.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kSelect[i])
            return false;
    }
    return true;
}

} // namespace kestros::remote

#pragma once

#include <string_view>

namespace kestros {

// `s` without the spaces and tabs at either end: how typed numbers, dates,
// names in expressions and settings lines are read.
inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// `s` without the blanks and control characters (every byte up to the space)
// at either end: text that came from outside, whatever line ends it used.
inline std::string_view trimBlanksAndControls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace kestros

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestros {

// Brings `text` to exactly `width` characters: `fill` goes in front when `side`
// is 'A', behind when it is 'D', and a text that is then still too long keeps
// only its first `width` characters. Any other side letter only cuts.
// Characters are UTF-8 code points, so an accented name is never split inside
// a letter.
std::string padFixed(std::string_view text, char fill, char side, std::size_t width);

// The first `count` UTF-8 code points of `text` (all of it when shorter).
std::string_view utf8Prefix(std::string_view text, std::size_t count);

// How many UTF-8 code points `text` holds; stray continuation bytes count as
// nothing, so a malformed text is never longer than its bytes.
std::size_t utf8Length(std::string_view text);

} // namespace kestros

#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestros::filter {

// Character-level work on UTF-8 texts for filters. Letter case is known for
// ASCII and the Latin-1 and Latin Extended-A blocks, which hold every letter of
// the Western European languages our data is written in; other characters have
// no case here. Every case mapping keeps the byte length of a character, so a
// folded text lines up byte for byte with its original.

// Decodes the character at byte i; length receives its byte count. Bytes that
// are no valid UTF-8 read as one character each, outside the Unicode range, so
// that they still compare equal only to themselves.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length);

char32_t lowerCase(char32_t c);
char32_t upperCase(char32_t c);
std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);

// Byte order (which is code point order) of the texts, or of their case-folded forms.
std::strong_ordering compareText(std::string_view a, std::string_view b, bool foldCase);
bool startsWithText(std::string_view s, std::string_view prefix, bool foldCase);

// Drops control characters and blanks at both ends.
std::string_view trimText(std::string_view s);

// Up to count characters from character `from` on, counted from 1, or the rest
// of the text when toEnd is set. A start before 1 is taken as 1, as the
// platform's copy function does; a count of 0 or less takes nothing.
std::string substringChars(std::string_view s, std::int64_t from, std::int64_t count, bool toEnd);

} // namespace kestros::filter

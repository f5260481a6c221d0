#pragma once

#include <string>
#include <string_view>

namespace kestros {

// The host is a Windows program whose files and texts are in the ANSI code page
// (Windows-1252 for the languages we ship), while everything inside the core is
// UTF-8. These convert at that border.

// Every byte has a character in Windows-1252 (the five holes map to the C1
// controls U+0081, U+008D, U+008F, U+0090 and U+009D, as Windows does), so this
// never fails.
std::string cp1252ToUtf8(std::string_view cp1252);

// Characters without a Windows-1252 byte, and bytes that are not valid UTF-8,
// become `replacement` (one per character or per broken sequence).
std::string utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Whether utf8ToCp1252 keeps every character: valid UTF-8 whose characters
// all have a Windows-1252 byte.
bool fitsWindows1252(std::string_view utf8);

} // namespace kestros

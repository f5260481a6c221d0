#pragma once

#include <string_view>

namespace kestros {

// Orders UTF-8 texts the way a Portuguese reader expects a sorted list: letters
// first by their base letter (so "Ágil" sits with "Agil", not after "Zebra"),
// then by accent, then by case (lower before upper), then by bytes so that
// different texts never compare equal. With caseInsensitive, case is ignored
// (but accents still count).
int compareText(std::string_view a, std::string_view b, bool caseInsensitive);

// Equality and prefix tests used by locate: exact bytes, or ASCII/Latin letters
// compared without regard to case.
bool textEquals(std::string_view value, std::string_view key, bool caseInsensitive);
bool textStartsWith(std::string_view value, std::string_view prefix, bool caseInsensitive);

} // namespace kestros

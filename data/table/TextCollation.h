#pragma once

#include <string_view>

namespace kestros {

// Orders UTF-8 texts the way a Portuguese reader expects a sorted list: letters
// first by their base letter (so "Ágil" sits with "Agil", not after "Zebra"),
// then by accent, then by case (lower before upper), then by bytes so that
// different texts never compare equal. With caseInsensitive, case is ignored
// (but accents still count).
int compareText(std::string_view a, std::string_view b, bool caseInsensitive);

// The base letters of `text` in the order compareText weighs them first,
// written as UTF-8 (which keeps the code points' order byte for byte) to
// `out`, which must have room for twice the bytes of `text`; returns the end
// of what was written. Texts whose weights differ compare as their weights
// do, so sorts and searches can work on weights made once.
char* writePrimaryWeights(std::string_view text, char* out);

// Equality and prefix tests used by locate: exact bytes, or ASCII/Latin letters
// compared without regard to case.
bool textEquals(std::string_view value, std::string_view key, bool caseInsensitive);
bool textStartsWith(std::string_view value, std::string_view prefix, bool caseInsensitive);

} // namespace kestros

#pragma once

#include "data/format/DateTimeFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros::format_detail {

// One piece of a date or time pattern: a field (a pattern letter and how many
// times it stands, "dd" being {'d', 2}) or a stretch of literal text, quotes
// resolved. A run of letters longer than its field takes is split the way
// Qt splits it ("yyyyy" is "yyyy" and a literal "y"), so a captured pattern
// writes what the workstation writes. "AP" and "ap" are {'a' or 'A', 2}.
using PatternPiece = DateTimePattern::Piece;

std::vector<PatternPiece> splitPattern(std::string_view pattern);

// Whether the pattern has an AM/PM marker, which makes h and hh count 1 to 12.
bool hasAmPm(const std::vector<PatternPiece>& pieces);

} // namespace kestros::format_detail

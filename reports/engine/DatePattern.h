#pragma once

#include "data/format/DateTimeFormat.h"
#include "data/format/WorkstationFormat.h"

#include <string>
#include <string_view>

namespace kestros::reports {

// A text object's date format, in the letters report models use: d dd ddd
// dddd, m mm mmm mmmm, yy yyyy, h hh (0 to 23), n nn (and m mm right after an
// hour), s ss, z zzz; "/" and ":" stand for the workstation's separators; text
// in single or double quotes is copied, as is any other character. Letters
// count in either case.
//
// Spelt in the workstation's pattern letters (data/format), so that a report
// writes dates, names and separators by the same rule as the grid.
std::string workstationDatePattern(std::string_view reportPattern, const WorkstationFormat& workstation);

inline DateTimePattern compileDatePattern(std::string_view reportPattern, const WorkstationFormat& workstation) {
    return DateTimePattern(workstationDatePattern(reportPattern, workstation));
}

} // namespace kestros::reports

#pragma once

#include <string>

namespace kestros::reports {

// The workstation's ways of writing values, taken from its settings by the
// windows and handed down, so that the engine itself never asks the system.
// Patterns are those of a text object's date format ("/" and ":" stand for the
// separators). The defaults are a Brazilian workstation's.
struct ValueFormats {
    char thousandsSeparator = '.'; // '\0' writes no grouping
    char decimalSeparator = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDate = "dd/mm/yyyy";
    std::string longTime = "hh:nn:ss";
};

} // namespace kestros::reports

#pragma once

#include "data/table/DateTime.h"
#include "reports/engine/DatePattern.h"

#include <optional>
#include <string>
#include <string_view>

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

// A value with no format of its own, as the workstation shows it. This file
// is the engine's one door to how the workstation writes: numbers with N
// decimals and dates go through it and nothing else.
class WorkstationWriter {
public:
    explicit WorkstationWriter(const ValueFormats& formats);

    void date(std::string& out, DateTime value) const { shortDate_.append(out, value); }
    void time(std::string& out, DateTime value) const { longTime_.append(out, value); }
    // Up to 15 significant digits, the decimal separator, no grouping.
    void number(std::string& out, double value) const;
    const ValueFormats& formats() const { return formats_; }

private:
    ValueFormats formats_;
    DatePattern shortDate_;
    DatePattern longTime_;
};

// A number with exactly `decimals` decimals, grouped by three or not.
// Rounding is half away from zero on 15 significant digits; no "-0,00".
void appendDecimal(std::string& out, double value, int decimals, bool grouped, char thousands, char decimal);

// A display picture made of "#", "0", "," and "." ("#,##0.00"): its decimals
// and whether it groups; nullopt for anything else.
struct NumberPicture {
    int decimals = 0;
    bool grouped = false;
};
std::optional<NumberPicture> readNumberPicture(std::string_view pattern);

} // namespace kestros::reports

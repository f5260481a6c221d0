#pragma once

#include "reports/data/CellValue.h"
#include "reports/engine/DatePattern.h"
#include "reports/engine/NumberFormat.h"
#include "reports/engine/ValueFormats.h"
#include "reports/model/DisplayFormat.h"

#include <optional>
#include <string>

namespace kestros::reports {

// Writes the values of one field in one text object, with the object's format
// compiled once. A value the format does not fit (a text under a number
// format) prints as it would without one. Without a format a value prints as
// the workstation shows it: numbers by the field's own display pattern when it
// has one, dates in the short date, times in the long time, NULL as nothing.
class ValueWriter {
public:
    ValueWriter(const DisplayFormat& format, const std::string& fieldFormat, const ValueFormats& formats);

    void append(std::string& out, const CellValue& value) const;
    // The format a spreadsheet should show the value with: the object's, or the
    // field's own number pattern.
    const DisplayFormat& effectiveFormat() const { return effective_; }

private:
    void appendDateTime(std::string& out, const CellValue& value) const;

    std::optional<NumberFormat> number_;
    std::optional<DatePattern> pattern_;
    WorkstationWriter workstation_;
    DisplayFormat effective_;
};

} // namespace kestros::reports

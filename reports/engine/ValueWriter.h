#pragma once

#include "data/format/DateTimeFormat.h"
#include "data/format/WorkstationFormat.h"
#include "reports/data/CellValue.h"
#include "reports/engine/NumberFormat.h"
#include "reports/model/DisplayFormat.h"

#include <memory>
#include <optional>
#include <string>

namespace kestros::reports {

// The workstation's format with its short date and long time patterns read
// once: what every value writer of a prepared report shares. The windows
// capture the format; the engine never asks the system.
struct WorkstationPatterns {
    explicit WorkstationPatterns(WorkstationFormat workstation)
        : format(std::move(workstation)), shortDate(format.shortDatePattern), longTime(format.longTimePattern) {}

    WorkstationFormat format;
    DateTimePattern shortDate;
    DateTimePattern longTime;
};

// Writes the values of one field in one text object, with the object's format
// compiled once. A value the format does not fit (a text under a number
// format) prints as it would without one. Without a format a value prints as
// the workstation shows it: numbers by the field's own display pattern when it
// has one, dates in the short date, times in the long time, NULL as nothing.
class ValueWriter {
public:
    ValueWriter(const DisplayFormat& format, const std::string& fieldFormat,
                std::shared_ptr<const WorkstationPatterns> workstation);

    void append(std::string& out, const CellValue& value) const;
    // The format a spreadsheet should show the value with: the object's, or the
    // field's own number pattern.
    const DisplayFormat& effectiveFormat() const { return effective_; }

private:
    void appendDateTime(std::string& out, const CellValue& value) const;

    std::optional<NumberFormat> number_;
    std::optional<DateTimePattern> pattern_;
    std::shared_ptr<const WorkstationPatterns> workstation_;
    DisplayFormat effective_;
};

} // namespace kestros::reports

/*
 * Writes cell values as text. The constructor settles once whether a number format or a date
 * pattern applies, taking the field's own number pattern when the object has no format; at most
 * one of the two is set. append() then goes by the kind of the value and falls back to the
 * workstation's plain form where the compiled format does not fit.
 */
#include "reports/engine/ValueWriter.h"

#include "reports/engine/DatePattern.h"

#include <cmath>

namespace kestros::reports {
namespace {

constexpr double kLargestDayNumber = 3.0e6; // what DateTime::fromDelphi takes

// The object's own separators where it names them, the workstation's otherwise.
NumberSeparators separatorsOf(const DisplayFormat& format, const NumberSeparators& workstation) {
    // A zero character in the format means that the object names no separator.
    NumberSeparators s = workstation;
    if (format.thousandsSeparator)
        s.thousands = std::string(1, format.thousandsSeparator);
    if (format.decimalSeparator)
        s.decimal = std::string(1, format.decimalSeparator);
    return s;
}

} // namespace

ValueWriter::ValueWriter(const DisplayFormat& format, const std::string& fieldFormat,
                         std::shared_ptr<const WorkstationPatterns> workstation)
    : workstation_(std::move(workstation)), effective_(format) {
    // Read through the member, since the parameter has already been moved from; it must not be
    // null.
    const WorkstationFormat& w = workstation_->format;
    switch (format.kind) {
    case FormatKind::Number:
        number_ = parseNumberFormat(format.pattern, separatorsOf(format, w.numbers));
        break;
    case FormatKind::DateTime:
        pattern_ = compileDatePattern(format.pattern, w);
        break;
    case FormatKind::None:
        number_ = parseNumberFormat(fieldFormat, w.numbers);
        // Changed only when the field's pattern could be read, so effectiveFormat() reports the
        // format that append() uses.
        if (number_)
            effective_ = DisplayFormat{FormatKind::Number, fieldFormat, '\0', '\0'};
        break;
    }
}

void ValueWriter::appendDateTime(std::string& out, const CellValue& v) const {
    const WorkstationPatterns& w = *workstation_;
    // The object's pattern serves dates, times and date-times alike, ahead of the workstation's.
    if (pattern_) {
        pattern_->append(out, v.dateTime, w.format);
        return;
    }
    if (v.kind == CellKind::Time) {
        w.longTime.append(out, v.dateTime, w.format);
        return;
    }
    w.shortDate.append(out, v.dateTime, w.format);
    // A date-time whose ticks are 0 prints as its date alone.
    if (v.kind == CellKind::DateTime && v.dateTime.ticks != 0) {
        out.push_back(' ');
        w.longTime.append(out, v.dateTime, w.format);
    }
}

void ValueWriter::append(std::string& out, const CellValue& v) const {
    switch (v.kind) {
    case CellKind::Null:
        return;
    case CellKind::Text:
        out.append(v.text);
        return;
    case CellKind::Boolean:
        out += v.integer ? "True" : "False";
        return;
    case CellKind::Integer:
        // Whole numbers are not taken as days: under a date pattern they print their digits.
        if (number_)
            appendWhole(out, v.integer, *number_);
        else
            out += std::to_string(v.integer);
        return;
    case CellKind::Number:
        // Under a date pattern a number is a count of days, but only if finite and within the
        // limit either way; others print as plain numbers.
        if (number_)
            appendNumber(out, v.number, *number_);
        else if (pattern_ && std::isfinite(v.number) && std::fabs(v.number) <= kLargestDayNumber)
            pattern_->append(out, DateTime::fromDelphi(v.number), workstation_->format); // days, as data sets keep dates
        else
            out += formatPlainNumber(v.number, workstation_->format.numbers);
        return;
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime:
        appendDateTime(out, v);
        return;
    }
}

} // namespace kestros::reports

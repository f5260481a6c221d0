#include "reports/engine/ValueWriter.h"

#include <cmath>

namespace kestros::reports {
namespace {

constexpr double kLargestDayNumber = 3.0e6; // what DateTime::fromDelphi takes

} // namespace

ValueWriter::ValueWriter(const DisplayFormat& format, const std::string& fieldFormat, const ValueFormats& formats)
    : workstation_(formats), effective_(format) {
    const char thousands = format.thousandsSeparator ? format.thousandsSeparator : formats.thousandsSeparator;
    const char decimal = format.decimalSeparator ? format.decimalSeparator : formats.decimalSeparator;
    switch (format.kind) {
    case FormatKind::Number:
        number_ = parseNumberFormat(format.pattern, thousands, decimal);
        break;
    case FormatKind::DateTime:
        pattern_.emplace(format.pattern, formats.dateSeparator, formats.timeSeparator);
        break;
    case FormatKind::None:
        number_ = parseNumberFormat(fieldFormat, formats.thousandsSeparator, formats.decimalSeparator);
        if (number_)
            effective_ = DisplayFormat{FormatKind::Number, fieldFormat, '\0', '\0'};
        break;
    }
}

void ValueWriter::appendDateTime(std::string& out, const CellValue& v) const {
    if (pattern_) {
        pattern_->append(out, v.dateTime);
        return;
    }
    if (v.kind == CellKind::Time) {
        workstation_.time(out, v.dateTime);
        return;
    }
    workstation_.date(out, v.dateTime);
    if (v.kind == CellKind::DateTime && v.dateTime.ticks != 0) {
        out.push_back(' ');
        workstation_.time(out, v.dateTime);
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
        if (number_)
            appendWhole(out, v.integer, *number_);
        else
            out += std::to_string(v.integer);
        return;
    case CellKind::Number:
        if (number_)
            appendNumber(out, v.number, *number_);
        else if (pattern_ && std::isfinite(v.number) && std::fabs(v.number) <= kLargestDayNumber)
            pattern_->append(out, DateTime::fromDelphi(v.number)); // a number of days, as the data set keeps dates
        else
            workstation_.number(out, v.number);
        return;
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime:
        appendDateTime(out, v);
        return;
    }
}

} // namespace kestros::reports

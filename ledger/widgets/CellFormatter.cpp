/*
 * Turns one cell into the string a grid shows, choosing the form by the column's data type. NULL
 * gives an empty string, text is passed on as UTF-8, and other types are first read as a Value.
 * Dates, times and numbers are written with the one WorkstationFormat the formatter holds, and
 * number() applies the field's display pattern when that pattern parses.
 */
#include "ledger/widgets/CellFormatter.h"

#include "data/format/DateTimeFormat.h"
#include "data/format/NumberFormat.h"

namespace kestros {

std::string CellFormatter::number(double v, const Field& field) const {
    if (const auto pattern = parseNumberPattern(field.displayFormat()))
        return formatNumber(v, pattern->decimals, pattern->grouped, format_.numbers);
    return formatPlainNumber(v, format_.numbers);
}

QString CellFormatter::text(const CellColumn& column, std::size_t position) const {
    if (column.isNull(position))
        return {};
    const DataType type = column.type();
    const Field& field = column.field();
    if (isTextual(type)) {
        const std::string_view t = column.textOrEmpty(position);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    const Value v = column.value(position);
    switch (type) {
    case DataType::Date:
        return QString::fromStdString(formatShortDate(v.asDateTime(), format_));
    case DataType::Time:
        return QString::fromStdString(formatLongTime(v.asDateTime(), format_));
    case DataType::DateTime:
    case DataType::TimeStamp: {
        const DateTime dt = v.asDateTime();
        std::string text = formatShortDate(dt, format_);
        // With ticks at 0 the time is left out and the value shows as a date alone.
        if (dt.ticks != 0)
            text += ' ' + formatLongTime(dt, format_);
        return QString::fromStdString(text);
    }
    case DataType::Boolean:
        return v.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isFloating(type))
        return QString::fromStdString(number(v.asDouble(), field));
    if (isIntegral(type)) {
        // Without a pattern the integer does not pass through double, so it keeps its 64 bits and
        // is written without grouping.
        if (parseNumberPattern(field.displayFormat()))
            return QString::fromStdString(number(v.asDouble(), field));
        return QString::number(v.asInt64());
    }
    return QString::fromStdString(v.asString());
}

} // namespace kestros

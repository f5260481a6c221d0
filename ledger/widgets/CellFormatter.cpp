#include "ledger/widgets/CellFormatter.h"

#include "ledger/BalanceFormat.h"
#include "ledger/widgets/LocaleFormats.h"

namespace kestros {

CellFormatter::CellFormatter(const QLocale& locale)
    : locale_(locale), dateFormat_(locale.dateFormat(QLocale::ShortFormat)), timeFormat_(longTimeFormat(locale)) {}

QString CellFormatter::number(double v, const Field& field) const {
    if (const auto pattern = parseNumberPattern(field.displayFormat()))
        return formatWithPattern(v, *pattern, locale_);
    QLocale plain = locale_;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(v, 'g', 15);
}

QString CellFormatter::text(const ColumnData& column, std::size_t row, const Field& field) const {
    if (column.isNull(row))
        return {};
    const DataType type = column.type();
    if (isTextual(type)) {
        const std::string_view t = column.textAt(row);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    const Value v = column.valueAt(row, field.scale());
    switch (type) {
    case DataType::Date:
        return locale_.toString(toQDate(v.asDateTime()), dateFormat_);
    case DataType::Time:
        return locale_.toString(toQTime(v.asDateTime()), timeFormat_);
    case DataType::DateTime:
    case DataType::TimeStamp: {
        const DateTime dt = v.asDateTime();
        const QString day = locale_.toString(toQDate(dt), dateFormat_);
        return dt.ticks == 0 ? day : day + QLatin1Char(' ') + locale_.toString(toQTime(dt), timeFormat_);
    }
    case DataType::Boolean:
        return v.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isFloating(type))
        return number(v.asDouble(), field);
    if (isIntegral(type)) {
        if (parseNumberPattern(field.displayFormat()))
            return number(v.asDouble(), field);
        return QString::number(v.asInt64());
    }
    return QString::fromStdString(v.asString());
}

} // namespace kestros

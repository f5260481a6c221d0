#include "ledger/widgets/LocaleQuickSearch.h"

#include "ledger/QuickSearch.h"
#include "ledger/widgets/LocaleFormats.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <optional>

namespace kestros {
namespace {

std::optional<DateTime> readDate(const QString& text, const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QString& f : {format, QString(format).replace(QStringLiteral("yyyy"), QStringLiteral("yy")),
                             QString(format).replace(QRegularExpression(QStringLiteral("\\byy\\b")), QStringLiteral("yyyy"))}) {
        QDate d = locale.toDate(text, f);
        if (d.isValid()) {
            // A two-digit year falls within fifty years of today, as the workstation reads it.
            if (!f.contains(QStringLiteral("yyyy")) && d.year() + 100 <= QDate::currentDate().year() + 50)
                d = d.addYears(100);
            return fromQDate(d);
        }
    }
    return std::nullopt;
}

std::optional<DateTime> readTime(const QString& text, const QLocale& locale) {
    for (const QString& f : {longTimeFormat(locale), locale.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm:ss"),
                             QStringLiteral("HH:mm")}) {
        const QTime t = locale.toTime(text, f);
        if (t.isValid())
            return fromQTime(t);
    }
    return std::nullopt;
}

} // namespace

void quickSearchText(MemTable& table, const QString& text, const Field* field, const QLocale& locale) {
    if (text.isEmpty() || !field)
        return;
    const DataType type = field->dataType();
    if (type == DataType::Date) {
        if (const auto d = readDate(text, locale))
            quickSearchKey(table, Value(*d), field);
    } else if (type == DataType::Time) {
        if (const auto t = readTime(text, locale))
            quickSearchKey(table, Value(*t), field);
    } else if (type == DataType::DateTime || type == DataType::TimeStamp) {
        if (const auto d = readDate(text, locale))
            quickSearchKey(table, Value(*d), field);
    } else if (isFloating(type)) {
        bool ok = false;
        const double v = locale.toDouble(text, &ok);
        if (ok)
            quickSearchKey(table, Value(v), field);
    } else if (isIntegral(type)) {
        bool ok = false;
        const qlonglong v = locale.toLongLong(text, &ok);
        if (ok)
            quickSearchKey(table, Value(static_cast<std::int64_t>(v)), field);
    } else {
        quickSearch(table, text.toStdString(), field);
    }
}

} // namespace kestros

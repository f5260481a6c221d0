/*
 * Reads the application's default locale at each call and keeps nothing, so a change of locale
 * counts from the next call.
 */
#include "module/WorkstationFormats.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace kestros::workstation {
namespace {

char asciiOr(const QString& s, char fallback) {
    // The blank (0x20) is outside the range, as are control characters.
    if (s.size() == 1 && s.at(0).unicode() > 0x20 && s.at(0).unicode() < 0x7f)
        return static_cast<char>(s.at(0).unicode());
    return fallback;
}

// A format such as "HH:mm:ss t" becomes "HH:mm:ss".
QString longTimeFormatWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Windows' long time has no zone; the log reads the same on every system.
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return format.trimmed();
}

} // namespace

NumberSeparators numberSeparators() {
    const QLocale locale;
    NumberSeparators sep;
    sep.decimal = asciiOr(locale.decimalPoint(), '.');
    sep.thousands = asciiOr(locale.groupSeparator(), ' ');
    // The two must differ, or an amount could not be read back: two points become a thousands
    // comma, two commas a thousands point.
    if (sep.thousands == sep.decimal)
        sep.thousands = sep.decimal == '.' ? ',' : '.';
    return sep;
}

std::string nowText() {
    const QLocale locale;
    // The clock is read once, so midnight cannot fall between date and time.
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(now.time(), longTimeFormatWithoutZone(locale));
    return text.toStdString();
}

DateTime toDateTime(const QDate& date) { return DateTime::fromDate(date.year(), date.month(), date.day()); }

} // namespace kestros::workstation

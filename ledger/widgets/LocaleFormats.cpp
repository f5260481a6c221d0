/*
 * Carries number, date and time conventions between QLocale and the plain formatting code, which
 * knows nothing of Qt. Separators and the reading order of dates go out in that code's own types,
 * and its formatted numbers come back with the locale's separators put in. DateTime values convert
 * to and from Qt's, with the day count and the time of day handled apart. The functions keep no
 * state and work from their arguments alone.
 */
#include "ledger/widgets/LocaleFormats.h"

namespace kestros {
namespace {

bool isBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

// Space, control characters, non-ASCII and text of any length but one give the fallback, so the
// result always fits in one plain char.
char asciiOr(const QString& s, char fallback) {
    return s.size() == 1 && s.at(0).unicode() > 0x20 && s.at(0).unicode() < 0x7F ? static_cast<char>(s.at(0).unicode())
                                                                                   : fallback;
}

} // namespace

// A narrow no-break space comes out as ' ' and "." as itself, while U+2019, neither blank nor
// ASCII, leaves the default thousands separator in place.
NumberSeparators localeSeparators(const QLocale& locale) {
    NumberSeparators sep;
    const QString group = locale.groupSeparator();
    if (group.isEmpty() || (locale.numberOptions() & QLocale::OmitGroupSeparator))
        sep.thousands = '\0';
    else if (group.size() == 1 && isBlank(group.at(0)))
        sep.thousands = ' ';
    else
        sep.thousands = asciiOr(group, sep.thousands);
    sep.decimal = asciiOr(locale.decimalPoint(), sep.decimal);
    return sep;
}

QString formatWithPattern(double value, const NumberPattern& pattern, const QLocale& locale) {
    // Formatted with placeholders that cannot occur otherwise, then given the
    // locale's separators, which may be any text.
    const std::string plain = formatNumber(value, pattern.decimals, pattern.grouped, NumberSeparators{',', '.'});
    const QString group = (locale.numberOptions() & QLocale::OmitGroupSeparator) ? QString() : locale.groupSeparator();
    const QString point = locale.decimalPoint();
    QString out;
    out.reserve(static_cast<qsizetype>(plain.size()) + 4);
    // One pass over the plain text keeps the two replacements apart. With "." for groups and ","
    // for decimals, "1,234.50" becomes "1.234,50"; two whole-string replacements in a row would
    // also change the separators just inserted.
    for (const char c : plain) {
        if (c == ',')
            out += group;
        else if (c == '.')
            out += point;
        else
            out += QLatin1Char(c);
    }
    return out;
}

QString formatMoney(double value, const QLocale& locale) {
    return formatWithPattern(value, NumberPattern{2, true}, locale);
}

// Day 0 is 30 December 1899, so 2 gives 1 January 1900 and negative counts give earlier dates. The
// ticks are ignored.
QDate toQDate(DateTime dt) { return QDate(1899, 12, 30).addDays(dt.days); }

// The day count is ignored, and the integer division drops any part of a millisecond.
QTime toQTime(DateTime dt) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(dt.ticks / (DateTime::kTicksPerSecond / 1000)));
}

// An invalid date has a distance of 0 in Qt, so it becomes day 0 and can't be told from 30
// December 1899. Callers must check validity first.
DateTime fromQDate(QDate date) { return DateTime{static_cast<std::int32_t>(QDate(1899, 12, 30).daysTo(date)), 0}; }

// Scales by the same factor toQTime divides by, so whole milliseconds survive the round trip. A
// null time counts as midnight.
DateTime fromQTime(QTime time) {
    return DateTime{0, static_cast<std::uint32_t>(time.msecsSinceStartOfDay()) * (DateTime::kTicksPerSecond / 1000)};
}

QString longTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Inside quotes a "t" is literal text and stays. "HH:mm:ss t" leaves "HH:mm:ss " here, and
        // simplified() then removes the trailing blank.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

format::DateTimeReading dateTimeReading(const QLocale& locale) {
    format::DateTimeReading reading;
    // Finds the first character outside quotes that is neither letter nor space: "dd.MM.yyyy"
    // gives '.'. A pattern without one, or with a non-ASCII one, gives the fallback.
    const auto separatorIn = [](const QString& pattern, char fallback) {
        bool quoted = false;
        for (const QChar c : pattern) {
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && !c.isLetter() && !c.isSpace())
                return asciiOr(QString(c), fallback);
        }
        return fallback;
    };
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    reading.dateSeparator = separatorIn(date, '/');
    reading.timeSeparator = separatorIn(locale.timeFormat(QLocale::ShortFormat), ':');
    const qsizetype day = date.indexOf(QLatin1Char('d')), month = date.indexOf(QLatin1Char('M')),
                    year = date.indexOf(QLatin1Char('y'));
    // Positions are -1 for absent parts, hence the sign tests. "yyyy-MM-dd" has the year at 0,
    // ahead of 5 and 8, so it is year first; "M/d/yy" has the month at 0 before the day at 2;
    // everything else reads as day first.
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        reading.order = format::DateOrder::YearMonthDay;
    else if (month >= 0 && day >= 0 && month < day)
        reading.order = format::DateOrder::MonthDayYear;
    else
        reading.order = format::DateOrder::DayMonthYear;
    return reading;
}

} // namespace kestros

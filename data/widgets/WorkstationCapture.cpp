/*
 * Copies a locale's separators, patterns, names and AM/PM texts into a WorkstationFormat as UTF-8.
 * Both time patterns first pass through withoutTimeZone(), which scans them one character at a
 * time and tracks whether it is inside quotes.
 */
#include "data/widgets/WorkstationCapture.h"


namespace kestros {
namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

bool isZoneLetter(QChar c) { return c == QLatin1Char('t'); }

} // namespace

QString withoutTimeZone(const QString& timePattern) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < timePattern.size(); ++i) {
        const QChar c = timePattern.at(i);
        // The quotes themselves are copied too. A doubled quote toggles twice and leaves the state
        // as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || !isZoneLetter(c)) {
            out += c;
            continue;
        }
        // A zone in brackets ("(t)") takes its brackets with it.
        if (out.endsWith(QLatin1Char('(')) && i + 1 < timePattern.size() && timePattern.at(i + 1) == QLatin1Char(')')) {
            // For "H:mm:ss (t)" this removes the bracket already copied and skips the closing one,
            // leaving "H:mm:ss " with a blank at the end for simplified() to trim.
            out.chop(1);
            ++i;
        }
    }
    return out.simplified();
}

WorkstationFormat workstationFormat(const QLocale& locale) {
    WorkstationFormat f;
    // A locale can have a group separator and still be set not to use it, so the option goes along
    // with the characters.
    f.numbers = workstationSeparators(utf8(locale.groupSeparator()), utf8(locale.decimalPoint()),
                                      (locale.numberOptions() & QLocale::OmitGroupSeparator) != 0);
    f.shortDatePattern = utf8(locale.dateFormat(QLocale::ShortFormat));
    f.longTimePattern = utf8(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    f.shortTimePattern = utf8(withoutTimeZone(locale.timeFormat(QLocale::ShortFormat)));
    f.amText = utf8(locale.amText().toUpper());
    f.pmText = utf8(locale.pmText().toUpper());
    f.amLowerText = utf8(locale.amText().toLower());
    f.pmLowerText = utf8(locale.pmText().toLower());
    for (int m = 1; m <= 12; ++m) {
        f.shortMonthNames[static_cast<std::size_t>(m - 1)] = utf8(locale.monthName(m, QLocale::ShortFormat));
        f.longMonthNames[static_cast<std::size_t>(m - 1)] = utf8(locale.monthName(m, QLocale::LongFormat));
    }
    // Qt counts weekdays from Monday (1) to Sunday (7); the value from Sunday.
    for (int qtDay = 1; qtDay <= 7; ++qtDay) {
        // Sunday, 7 in Qt, becomes 0; Monday to Saturday keep 1 to 6.
        const auto index = static_cast<std::size_t>(qtDay % 7);
        f.shortDayNames[index] = utf8(locale.dayName(qtDay, QLocale::ShortFormat));
        f.longDayNames[index] = utf8(locale.dayName(qtDay, QLocale::LongFormat));
    }
    return f;
}

} // namespace kestros

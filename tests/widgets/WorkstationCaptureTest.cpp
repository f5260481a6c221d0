/*
 * Checks that the settings captured from a QLocale make the plain formatters write money, dates
 * and times as that locale does, and that the matching readers take dates and times back. One test
 * compares with literal text and one with Qt's own output, which depends on the zone stripping
 * that the last test checks by itself. Locales are built by name, not taken from the machine.
 */
#include "data/format/DateTimeFormat.h"
#include "data/widgets/QtDateTime.h"
#include "data/widgets/WorkstationCapture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kestros {
namespace {

// What the plain formats write with a locale's captured settings.
struct CaptureCase {
    const char* locale;
    const char* money; // 1234567.891
    const char* date;  // 5 March 2024
    const char* time;  // 08:05:03
};

// Locale data may hold a narrow no-break space (U+202F), for instance before AM, where the table
// has a plain one. No other kind of space is mapped.
QString spaced(QString text) { return text.replace(QChar(0x202F), QLatin1Char(' ')); }

TEST(WorkstationCapture, GivesThePlainFormatsTheLocalesSettings) {
    // The Swiss and Japanese literals are split because a hex escape takes every hex digit after
    // it: \x99234 would be one escape, not a byte followed by 234.
    const CaptureCase cases[] = {
        {"pt_BR", "1.234.567,89", "05/03/2024", "08:05:03"},
        {"C", "1234567.89", "5 Mar 2024", "08:05:03"}, // the C locale leaves grouping out
        {"en_US", "1,234,567.89", "3/5/24", "8:05:03 AM"},
        {"de_DE", "1.234.567,89", "05.03.24", "08:05:03"},
        {"fr_FR", "1 234 567,89", "05/03/2024", "08:05:03"},
        {"de_CH", "1\xE2\x80\x99" "234\xE2\x80\x99" "567.89", "05.03.24", "08:05:03"},
        {"es_ES", "1.234.567,89", "5/3/24", "8:05:03"}, // its zone in brackets goes with them
        {"ja_JP", "1,234,567.89", "2024/03/05", "8\xE6\x99\x82" "05\xE5\x88\x86" "03\xE7\xA7\x92"},
    };
    // Day and month are different single digits, so swapped order and lost zero padding both show:
    // 05/03/2024 against 3/5/24.
    const DateTime when = DateTime::fromParts(2024, 3, 5, 8, 5, 3);
    for (const auto& c : cases) {
        const WorkstationFormat f = workstationFormat(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(spaced(QString::fromStdString(formatBalance(1234567.891, f.numbers))), QString::fromUtf8(c.money))
            << c.locale;
        EXPECT_EQ(formatShortDate(when, f), c.date) << c.locale;
        EXPECT_EQ(spaced(QString::fromStdString(formatLongTime(when, f))), QString::fromUtf8(c.time)) << c.locale;
        EXPECT_EQ(readDate(formatShortDate(when, f), f), when.dateOnly()) << c.locale;
        EXPECT_EQ(readTime(formatLongTime(when, f), f), when.timeOnly()) << c.locale;
    }
}

// The plain formats write dates and times as Qt writes them for the same
// locale, so the grid, the labels and the reports read as the rest of the desktop.
TEST(WorkstationCapture, DatesAndTimesReadAsQtWritesThem) {
    const char* locales[] = {"C",     "pt_BR", "pt_PT", "en_US", "en_GB", "de_DE", "fr_FR", "fr_CA", "it_IT",
                             "es_ES", "es_MX", "nl_NL", "sv_SE", "fi_FI", "da_DK", "nb_NO", "pl_PL", "cs_CZ",
                             "hu_HU", "hr_HR", "ru_RU", "bg_BG", "ja_JP", "ko_KR", "zh_CN", "tr_TR", "el_GR"};
    const QDate day(2024, 12, 25);
    // Midnight and 12:30:59 are the edges of a 12-hour clock, where hour 0 is written as 12 AM and
    // hour 12 stays 12 PM.
    for (const QTime time : {QTime(8, 5, 3), QTime(0, 0, 0), QTime(12, 30, 59), QTime(23, 59, 1)}) {
        for (const char* name : locales) {
            const QLocale l{QString::fromLatin1(name)};
            const WorkstationFormat f = workstationFormat(l);
            const DateTime value{fromQDate(day).days, fromQTime(time).ticks};
            // No spaced() here: the text must match Qt's character for character, odd spaces
            // included.
            EXPECT_EQ(QString::fromStdString(formatShortDate(value, f)), l.toString(day, l.dateFormat(QLocale::ShortFormat)))
                << name;
            EXPECT_EQ(QString::fromStdString(formatLongTime(value, f)),
                      l.toString(time, withoutTimeZone(l.timeFormat(QLocale::LongFormat))))
                << name;
            EXPECT_EQ(readDate(formatShortDate(value, f), f), value.dateOnly()) << name;
            EXPECT_EQ(readTime(formatLongTime(value, f), f), value.timeOnly()) << name;
        }
    }
}

TEST(WorkstationCapture, TimePatternsLoseTheirZoneOnly) {
    EXPECT_EQ(withoutTimeZone(QStringLiteral("HH:mm:ss t")), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(withoutTimeZone(QStringLiteral("H:mm:ss (t)")), QStringLiteral("H:mm:ss"));
    EXPECT_EQ(withoutTimeZone(QStringLiteral("t HH:mm:ss")), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(withoutTimeZone(QStringLiteral("HH 'h' mm 'min' ss 's' t")), QStringLiteral("HH 'h' mm 'min' ss 's'"));
    // The t in the quoted 'at' is literal text and stays; the unquoted tttt goes with the space
    // before it.
    EXPECT_EQ(withoutTimeZone(QStringLiteral("HH:mm 'at' tttt")), QStringLiteral("HH:mm 'at'"));
}

} // namespace
} // namespace kestros

#pragma once

#include "data/format/DateTimeReading.h"
#include "data/table/DateTime.h"
#include "ledger/BalanceFormat.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace kestros {

// The workstation's number separators for the plain formatting code. A
// separator that is not one ASCII character (a narrow no-break space, say)
// becomes a blank for grouping, or the default for the decimal point.
NumberSeparators localeSeparators(const QLocale& locale = QLocale());

// A number in a display pattern with the locale's own separators, whatever
// characters they are.
QString formatWithPattern(double value, const NumberPattern& pattern, const QLocale& locale);
QString formatMoney(double value, const QLocale& locale = QLocale());

QDate toQDate(DateTime dt);
QTime toQTime(DateTime dt);
DateTime fromQDate(QDate date);
DateTime fromQTime(QTime time);

// The locale's long time format without its time-zone part: a time of day
// stored in the ledger belongs to no zone, and the workstation shows it as
// hours, minutes and seconds.
QString longTimeFormat(const QLocale& locale);

// How the workstation writes dates and times, for reading typed ones: the
// order of day, month and year in its short date, and the first character
// between the parts of its short date and of its time.
format::DateTimeReading dateTimeReading(const QLocale& locale = QLocale());

} // namespace kestros

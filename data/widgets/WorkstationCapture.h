#pragma once

#include "data/format/WorkstationFormat.h"

#include <QLocale>

namespace kestros {

// The workstation's regional settings taken from a locale, the application's
// own (the system's unless a program chose another) by default. The one place
// that reads QLocale for formatting: windows call it once and hand the value
// to the grid, posting, the filter and the reports.
//
// Separators follow workstationSeparators() (data/format/NumberFormat.h). The
// time patterns lose their time-zone part, brackets around it included: a
// time of day in the ledger belongs to no zone.
WorkstationFormat workstationFormat(const QLocale& locale = QLocale());

// A time pattern without its time-zone letters ("t", and the brackets or
// blanks that only served them): "HH:mm:ss t" and "H:mm:ss (t)" both give
// "HH:mm:ss" / "H:mm:ss". Quoted text is kept.
QString withoutTimeZone(const QString& timePattern);

} // namespace kestros

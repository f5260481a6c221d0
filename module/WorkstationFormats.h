#pragma once

#include "data/table/DateTime.h"
#include "ledger/BalanceFormat.h"

#include <QDate>

#include <string>

// The workstation's own ways of writing numbers, dates and times, taken from
// the application's locale (the system's unless a program chose another).
namespace kestros::workstation {

// The locale's group and decimal separators; a separator that is not a single
// ASCII character (a narrow no-break space, say) falls back to a blank or the
// point, since the money format works on single bytes.
NumberSeparators numberSeparators();

// The current local date in the short date format, a blank, and the time in
// the long time format without a time-zone name.
std::string nowText();

DateTime toDateTime(const QDate& date);

} // namespace kestros::workstation

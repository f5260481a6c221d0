#pragma once

#include "data/table/DateTime.h"

#include <QDate>
#include <QTime>

// Between the table's dates and times and Qt's, for the controls that show or
// take them (date pickers, time edits).
namespace kestros {

QDate toQDate(DateTime value);
QTime toQTime(DateTime value);
DateTime fromQDate(QDate date); // at midnight
DateTime fromQTime(QTime time); // on day 0

} // namespace kestros

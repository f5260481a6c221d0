#pragma once

#include "data/table/DateTime.h"

#include <string>
#include <string_view>

// Values written into the text of a statement. Firebird reads these forms the
// same whatever the workstation's settings, so statements built from a user's
// input mean what the user meant; quoting keeps a typed text from ending the
// literal and starting SQL of its own.
namespace kestros::sql {

// The text in single quotes, every single quote inside doubled: O'Brien gives
// 'O''Brien'.
std::string quoted(std::string_view text);

// The day as "mm/dd/yyyy", without quotes: two-digit month and day, four-digit
// year. A separator other than "/" may be asked for where a rule says so, but
// Firebird reads a date written with dots as day first (dd.mm.yyyy), so only
// "/" and "-" keep the month first.
std::string dateText(DateTime day, std::string_view separator = "/");
// The same in quotes: '12/31/2024'. A time of day is dropped.
std::string dateLiteral(DateTime day);

// The time of day as "hh:nn:ss" on the 24-hour clock, without quotes; a
// separator other than ":" may be asked for as with dates.
std::string timeText(DateTime time, std::string_view separator = ":");
// The same in quotes: '08:30:00'. Milliseconds are dropped.
std::string timeLiteral(DateTime time);

// The number with exactly `decimals` decimals (four unless told), a point as
// the separator whatever the workstation's settings, no thousands separators,
// "-" in front of negative values: 1234.5 gives "1234.5000", -0.125 gives
// "-0.1250", 2/3 gives "0.6667".
//
// Rounding is half away from zero on the shortest decimal that reads back as
// the same double, so a value typed as 2.00005 gives "2.0001" although its
// binary form lies a hair below. A value that rounds to zero has no sign.
// Throws ConversionError for infinities and NaN, which no statement can hold.
std::string decimalPoint(double value, int decimals = 4);

// Raw bytes as a hexadecimal literal, X'00FF': written as they are, they could
// end the statement's text and start another one.
std::string bytesLiteral(std::string_view bytes);

} // namespace kestros::sql

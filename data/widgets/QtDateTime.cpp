/*
 * Converts between the two forms by counting days from day zero and ticks from midnight.
 */
#include "data/widgets/QtDateTime.h"

namespace kestros {
namespace {

// Day 0 of the table's dates.
QDate dayZero() { return QDate(1899, 12, 30); }

constexpr std::uint32_t kTicksPerMsec = DateTime::kTicksPerSecond / 1000;

} // namespace

QDate toQDate(DateTime value) { return dayZero().addDays(value.days); }

// The division drops any ticks short of a whole millisecond.
QTime toQTime(DateTime value) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(value.ticks / kTicksPerMsec)); }

// 1900-01-01 gives 2; an invalid date gives 0, as daysTo() does.
DateTime fromQDate(QDate date) { return DateTime{static_cast<std::int32_t>(dayZero().daysTo(date)), 0}; }

DateTime fromQTime(QTime time) {
    return DateTime{0, static_cast<std::uint32_t>(time.msecsSinceStartOfDay()) * kTicksPerMsec};
}

} // namespace kestros

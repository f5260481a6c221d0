#pragma once

#include "data/format/WorkstationFormat.h"
#include "data/table/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Dates and times as the workstation writes and reads them.
namespace kestros {

// A date and time written with a pattern of WorkstationFormat's letters
// ("dd/MM/yyyy", "h:mm:ss AP"), month and day names and AM/PM texts taken
// from `format`.
std::string formatWithPattern(DateTime value, std::string_view pattern, const WorkstationFormat& format);

// A pattern read once, to write many values with it: what formatWithPattern
// does, without reading the pattern again for each of a report's million
// dates. A default-made pattern writes nothing.
class DateTimePattern {
public:
    DateTimePattern() = default;
    explicit DateTimePattern(std::string_view pattern);

    void append(std::string& out, DateTime value, const WorkstationFormat& format) const;
    std::string format(DateTime value, const WorkstationFormat& format) const;
    bool empty() const { return pieces_.empty(); }

    // A field (a letter and how often it stands) or literal text (letter '\0').
    struct Piece {
        char letter = '\0';
        int count = 0;
        std::string literal;
    };

private:
    std::vector<Piece> pieces_;
    bool twelveHour_ = false;
};

// The date in the workstation's short date pattern (25/12/2024 in Brazil).
std::string formatShortDate(DateTime value, const WorkstationFormat& format);
// The time of day in the workstation's long time pattern (08:30:00 in Brazil).
std::string formatLongTime(DateTime value, const WorkstationFormat& format);

// The date with two-digit day and month and a four-digit year in the given
// order, joined by the workstation's date separator: what a report writes as
// "dd/mm/yyyy" whatever the short date pattern says.
std::string numericDate(DateTime value, DateOrder order, const WorkstationFormat& format);
// The same with a separator of the caller's choice.
std::string numericDate(DateTime value, DateOrder order, std::string_view separator);

// A date typed the way the workstation writes one: day, month and year in its
// date order, separated by its date separator (blanks around it allowed), and
// the text its short date pattern puts before or after them ("25. 12. 2024."
// in Croatia) allowed; the month may be a month name. A year of one or two digits falls within fifty years of
// `thisYear` (24 is 2024, 80 is 1980 in 2024); four digits stand as they are.
// Anything else, an impossible day included, gives nullopt.
std::optional<DateTime> readDate(std::string_view text, const WorkstationFormat& format, int thisYear);
// The same, with this year taken from the workstation's clock.
std::optional<DateTime> readDate(std::string_view text, const WorkstationFormat& format);

// A date as readDate reads it, optionally followed by blanks and a time of
// day as readTime reads it: 25/12/2024 and 25/12/2024 10:15 in Brazil.
std::optional<DateTime> readDateAndTime(std::string_view text, const WorkstationFormat& format, int thisYear);

// A time of day typed as hours, minutes and optionally seconds, separated by
// ":" or by the separators of the workstation's long time pattern, with an
// optional AM/PM marker before or after it (then hours count 1 to 12).
// Blanks around the parts are allowed; anything else gives nullopt.
std::optional<DateTime> readTime(std::string_view text, const WorkstationFormat& format);

} // namespace kestros

/*
 * Writes dates and times by pattern and reads typed ones back, both following the workstation's
 * settings. Writing splits the pattern into pieces, takes the value apart once and appends piece
 * by piece. Reading cuts the text from the front through a shrinking view: helpers remove a field
 * or a separator, and whatever is left over at the end makes the text invalid. Failed reading is
 * reported as nullopt, not by an exception. A combined date and time is found by trying the date
 * and time readers on both sides of a blank.
 */
#include "data/format/DateTimeFormat.h"

#include "data/format/DatePattern_p.h"
#include "data/platform/LocalClock.h"

#include <cstdio>
#include <vector>

namespace kestros {
namespace {

using format_detail::PatternPiece;

// The padded numbers for numericDate, whose widths of 2 and 4 leave ample room in the buffer.
std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// Zero-padded to `width`, written by hand: a report writes millions of them.
void appendDigits(std::string& out, int value, int width) {
    // The sign goes out before the padding and does not count toward the width, so -5 at width 2
    // becomes "-05".
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    char buf[12];
    int n = 0;
    // Digits come out lowest first and are written backwards below. The loop runs at least once,
    // so 0 gives a digit. The width is a minimum: 7 at width 2 is "07", 123 stays "123".
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    for (int i = n; i < width; ++i)
        out.push_back('0');
    while (n > 0)
        out.push_back(buf[--n]);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds ASCII letters and compares other bytes as they are, so an accented letter has to be typed
// in the same case as in the name.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// Milliseconds as the fraction of a second they are, without trailing zeros
// ("z": 40 ms is "04", 400 ms is "4", none is "0").
void appendFraction(std::string& out, int msec) {
    // The start is remembered because out already holds earlier fields, whose zeros must not be
    // cut. One digit is kept, so 0 ms shrinks from "000" to "0" and 40 ms from "040" to "04".
    const std::size_t start = out.size();
    appendDigits(out, msec, 3);
    while (out.size() > start + 1 && out.back() == '0')
        out.pop_back();
}

// A value taken apart once for all the fields of a pattern.
struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    explicit Parts(DateTime value) {
        value.toDate(year, month, day);
        value.toTime(hour, minute, second, msec);
    }
};

// Writes one field. For plain numbers the count of letters is the minimum width, so "d" writes 5
// and "dd" writes 05.
void appendField(std::string& out, const PatternPiece& p, DateTime value, const Parts& v, const WorkstationFormat& f,
                 bool twelveHour) {
    switch (p.letter) {
    case 'd':
        if (p.count >= 3) {
            // dayOfWeek counts from 1, the name lists from 0. The remainder keeps the index inside
            // the seven names.
            const auto weekday = static_cast<std::size_t>(value.dayOfWeek() - 1) % 7;
            out += p.count == 3 ? f.shortDayNames[weekday] : f.longDayNames[weekday];
            return;
        }
        appendDigits(out, v.day, p.count);
        return;
    case 'M':
        if (p.count >= 3) {
            const auto m = static_cast<std::size_t>(v.month - 1) % 12;
            out += p.count == 3 ? f.shortMonthNames[m] : f.longMonthNames[m];
            return;
        }
        appendDigits(out, v.month, p.count);
        return;
    case 'y':
        // Four letters give the full year, other counts its last two digits: 2005 is "2005" or
        // "05".
        appendDigits(out, p.count == 4 ? v.year : v.year % 100, p.count == 4 ? 4 : 2);
        return;
    case 'h':
        // On the twelve-hour clock both midnight and noon are written as 12, and 13 becomes 1. The
        // capital H below ignores the AM/PM marker.
        appendDigits(out, twelveHour ? (v.hour % 12 == 0 ? 12 : v.hour % 12) : v.hour, p.count);
        return;
    case 'H':
        appendDigits(out, v.hour, p.count);
        return;
    case 'm':
        appendDigits(out, v.minute, p.count);
        return;
    case 's':
        appendDigits(out, v.second, p.count);
        return;
    case 'z':
        if (p.count == 3)
            appendDigits(out, v.msec, 3);
        else
            appendFraction(out, v.msec);
        return;
    case 'a':
        // Hour 12 already counts as PM, so noon is PM and midnight AM.
        out += v.hour < 12 ? f.amLowerText : f.pmLowerText;
        return;
    case 'A':
        out += v.hour < 12 ? f.amText : f.pmText;
        return;
    default: // 't': a time of day here belongs to no zone
        return;
    }
}

// ---- reading ----------------------------------------------------------------

std::string_view trimmed(std::string_view s) {
    // Returns the byte length of the blank at one end, or 0 when there is none. The no-break
    // spaces take several bytes in UTF-8, so they are compared and removed as whole strings, not
    // byte by byte.
    const auto blankAt = [](std::string_view t, bool front) -> std::size_t {
        for (const std::string_view b : {" ", "\t", "\u00A0", "\u202F"})
            if (front ? t.starts_with(b) : t.ends_with(b))
                return b.size();
        return 0;
    };
    for (std::size_t n; (n = blankAt(s, true)) != 0;)
        s.remove_prefix(n);
    for (std::size_t n; (n = blankAt(s, false)) != 0;)
        s.remove_suffix(n);
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits, or of anything but digits, blanks and `stop`: one field.
std::string_view takeField(std::string_view& s, std::string_view stop) {
    // The first character decides which kind of run is taken, so "25dez" yields "25" and leaves
    // "dez". The result is empty when s is empty or starts with a blank or the stop text; callers
    // have to check for that.
    std::size_t n = 0;
    if (!s.empty() && isDigit(s.front())) {
        while (n < s.size() && isDigit(s[n]))
            ++n;
    } else {
        // The stop text may be longer than one character, so it is matched as a whole at each
        // position.
        while (n < s.size() && !isDigit(s[n]) && s[n] != ' ' && s[n] != '\t' &&
               (stop.empty() || s.substr(n).find(stop) != 0))
            ++n;
    }
    const std::string_view out = s.substr(0, n);
    s.remove_prefix(n);
    return out;
}

// The text at the front of `s`, blanks around it allowed; false when it is not there.
bool takeSeparator(std::string_view& s, std::string_view separator) {
    // Works on a copy and changes s only on success, so a caller can try another separator on the
    // same text.
    std::string_view t = trimmed(s);
    if (separator != " ") {
        if (!t.starts_with(separator))
            return false;
        t = trimmed(t.substr(separator.size()));
    } else if (t.size() == s.size()) {
        return false; // a blank separator needs its blank
    }
    s = t;
    return true;
}

// Accepts plain digits without a sign. The callers' limits of 2 and 4 digits keep the sum far from
// overflowing.
std::optional<int> number(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    int v = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Takes a number or a month name. The number is not checked against 1 to 12 here; readDate does
// that through isValidDate.
std::optional<int> monthOf(std::string_view text, const WorkstationFormat& f) {
    if (const auto m = number(text, 2))
        return m;
    // One final dot is ignored on both sides, so "jan" matches a short name "jan." and the other
    // way round.
    const auto bare = [](std::string_view name) {
        return name.ends_with('.') ? name.substr(0, name.size() - 1) : name;
    };
    // Empty names are skipped, because a text of just "." would otherwise equal them once its dot
    // is gone.
    for (std::size_t i = 0; i < 12; ++i)
        for (const std::string& name : {f.shortMonthNames[i], f.longMonthNames[i]})
            if (!name.empty() && sameLetters(bare(text), bare(name)))
                return static_cast<int>(i) + 1;
    return std::nullopt;
}

// Years of three digits, or of more than four, are refused. Shorter ones start in the 2000s and
// drop a century when more than fifty years ahead: with thisYear 2024, 74 is 2074 but 75 is 1975.
std::optional<int> yearOf(std::string_view text, int thisYear) {
    if (text.size() == 4)
        return number(text, 4);
    const auto yy = text.size() <= 2 ? number(text, 2) : std::nullopt;
    if (!yy)
        return std::nullopt;
    const int year = 2000 + *yy;
    return year > thisYear + 50 ? year - 100 : year;
}

// The AM/PM marker at either end of `s`, removed; nullopt when there is none.
std::optional<bool> takeAmPm(std::string_view& s, const WorkstationFormat& f) {
    struct Marker {
        std::string_view text;
        bool pm;
    };
    // Plain AM and PM are accepted besides the workstation's own texts, which are tried first.
    const Marker markers[] = {{f.amText, false},      {f.pmText, true}, {f.amLowerText, false},
                              {f.pmLowerText, true}, {"AM", false},    {"PM", true}};
    for (const Marker& m : markers) {
        // An empty marker would match every text and be taken for AM or PM, so it is passed over.
        if (m.text.empty() || s.size() < m.text.size())
            continue;
        // The end is tested before the front. The value tells PM from AM, so a false inside the
        // optional still means that a marker was found.
        if (sameLetters(s.substr(s.size() - m.text.size()), m.text)) {
            s = trimmed(s.substr(0, s.size() - m.text.size()));
            return m.pm;
        }
        if (sameLetters(s.substr(0, m.text.size()), m.text)) {
            s = trimmed(s.substr(m.text.size()));
            return m.pm;
        }
    }
    return std::nullopt;
}

// What may stand between the parts of a typed time: ":" and every literal of
// the long time pattern (trimmed), and what may follow its last part.
struct TimeSeparators {
    std::vector<std::string> between{":"};
    std::string trailer;
};

// Sorts the literals of the long time pattern by position. From "HH'h'mm'm'ss's'" come "h" and "m"
// as separators, next to ":", and "s" as the trailer.
TimeSeparators timeSeparatorsOf(const WorkstationFormat& f) {
    TimeSeparators seps;
    const std::vector<PatternPiece> pieces = format_detail::splitPattern(f.longTimePattern);
    bool afterField = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PatternPiece& p = pieces[i];
        if (p.letter != '\0') {
            // True while the latest field was a number. Literals before the first number or after
            // an AM/PM marker separate nothing and are left out.
            afterField = p.letter != 'a' && p.letter != 'A' && p.letter != 't';
            continue;
        }
        const std::string text(trimmed(p.literal));
        if (text.empty() || !afterField)
            continue;
        // A literal is the trailer when it ends the pattern or when just a marker field follows
        // it.
        const bool last = i + 1 == pieces.size() || pieces[i + 1].letter == 'a' || pieces[i + 1].letter == 'A' ||
                          pieces[i + 1].letter == 't';
        if (last)
            seps.trailer = text;
        else
            seps.between.push_back(text);
    }
    return seps;
}

// The literal text before a pattern's first field and after its last one,
// blanks trimmed: "dd. MM. yyyy." ends in ".", "d.MM.yy 'г'." in "г.".
struct PatternEnds {
    std::string leading;
    std::string trailing;
};

PatternEnds patternEnds(std::string_view pattern) {
    const std::vector<PatternPiece> pieces = format_detail::splitPattern(pattern);
    // A lone piece is skipped, since a pattern that is all literal has no field to stand before or
    // after.
    PatternEnds ends;
    if (pieces.size() > 1 && pieces.front().letter == '\0')
        ends.leading = std::string(trimmed(pieces.front().literal));
    if (pieces.size() > 1 && pieces.back().letter == '\0')
        ends.trailing = std::string(trimmed(pieces.back().literal));
    return ends;
}

} // namespace

// hasAmPm reads pieces_, which works because pieces_ is declared before twelveHour_ and so is
// initialised first.
DateTimePattern::DateTimePattern(std::string_view pattern)
    : pieces_(format_detail::splitPattern(pattern)), twelveHour_(format_detail::hasAmPm(pieces_)) {}

// Adds to the end of out without clearing it, so one buffer can collect many values. The AM/PM
// question is settled for the whole pattern, because the marker may stand after the hour it
// affects.
void DateTimePattern::append(std::string& out, DateTime value, const WorkstationFormat& format) const {
    const Parts parts(value);
    for (const PatternPiece& p : pieces_) {
        if (p.letter == '\0')
            out += p.literal;
        else
            appendField(out, p, value, parts, format, twelveHour_);
    }
}

std::string DateTimePattern::format(DateTime value, const WorkstationFormat& format) const {
    std::string out;
    append(out, value, format);
    return out;
}

std::string formatWithPattern(DateTime value, std::string_view pattern, const WorkstationFormat& format) {
    return DateTimePattern(pattern).format(value, format);
}

std::string formatShortDate(DateTime value, const WorkstationFormat& format) {
    return formatWithPattern(value, format.shortDatePattern, format);
}

std::string formatLongTime(DateTime value, const WorkstationFormat& format) {
    return formatWithPattern(value, format.longTimePattern, format);
}

std::string numericDate(DateTime value, DateOrder order, const WorkstationFormat& format) {
    return numericDate(value, order, format.dateSeparator());
}

std::string numericDate(DateTime value, DateOrder order, std::string_view separator) {
    int year = 0, month = 0, day = 0;
    value.toDate(year, month, day);
    const std::string sep(separator);
    // The day-first order leaves the switch and is written by the final return.
    switch (order) {
    case DateOrder::MonthDayYear:
        return digits(month, 2) + sep + digits(day, 2) + sep + digits(year, 4);
    case DateOrder::YearMonthDay:
        return digits(year, 4) + sep + digits(month, 2) + sep + digits(day, 2);
    case DateOrder::DayMonthYear:
        break;
    }
    return digits(day, 2) + sep + digits(month, 2) + sep + digits(year, 4);
}

// Strips the pattern's outer texts, cuts three fields with a separator between each two, and only
// then gives them meaning by the date order.
std::optional<DateTime> readDate(std::string_view text, const WorkstationFormat& format, int thisYear) {
    const std::string sep = format.dateSeparator();
    std::string_view s = trimmed(text);
    const PatternEnds ends = patternEnds(format.shortDatePattern);
    // The outer texts are optional and have to go before the split: the last dot of "25. 12.
    // 2024." would otherwise remain as unread text.
    if (!ends.leading.empty() && s.starts_with(ends.leading))
        s = trimmed(s.substr(ends.leading.size()));
    if (!ends.trailing.empty() && s.ends_with(ends.trailing))
        s = trimmed(s.substr(0, s.size() - ends.trailing.size()));
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !takeSeparator(s, sep))
            return std::nullopt;
        // A blank separator is passed as an empty stop, since takeField ends a run at blanks
        // anyway.
        parts[i] = takeField(s, sep == " " ? std::string_view() : std::string_view(sep));
        if (parts[i].empty())
            return std::nullopt;
    }
    // Unread text makes the date invalid. This also refuses "25/12/2024 10:15", which lets
    // readDateAndTime notice that a time follows.
    if (!trimmed(s).empty())
        return std::nullopt;

    std::string_view dayText, monthText, yearText;
    switch (format.dateOrder()) {
    case DateOrder::DayMonthYear:
        dayText = parts[0], monthText = parts[1], yearText = parts[2];
        break;
    case DateOrder::MonthDayYear:
        monthText = parts[0], dayText = parts[1], yearText = parts[2];
        break;
    case DateOrder::YearMonthDay:
        yearText = parts[0], monthText = parts[1], dayText = parts[2];
        break;
    }
    const auto day = number(dayText, 2);
    const auto month = monthOf(monthText, format);
    const auto year = yearOf(yearText, thisYear);
    // isValidDate judges the three together, so month 13 and 31/2 fail here although each field
    // was readable.
    if (!day || !month || !year || !isValidDate(*year, *month, *day))
        return std::nullopt;
    return DateTime::fromDate(*year, *month, *day);
}

std::optional<DateTime> readDate(std::string_view text, const WorkstationFormat& format) {
    int year = 0, month = 0, day = 0;
    platform::localNow().toDate(year, month, day);
    return readDate(text, format, year);
}

// The marker is removed before the trailer, because in a pattern like "h:mm 'x' AP" the trailer
// reaches the end of the text only once the marker is gone.
std::optional<DateTime> readTime(std::string_view text, const WorkstationFormat& format) {
    std::string_view s = trimmed(text);
    const std::optional<bool> pm = takeAmPm(s, format);
    const TimeSeparators seps = timeSeparatorsOf(format);
    if (!seps.trailer.empty() && s.ends_with(seps.trailer))
        s = trimmed(s.substr(0, s.size() - seps.trailer.size()));

    // Parts not typed stay 0, so "10:15" is read as 10:15:00.
    int parts[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        if (count > 0) {
            bool found = false;
            // The first separator that fits wins. When none does, the loop ends and the check for
            // leftover text decides.
            for (const std::string& sep : seps.between)
                if ((found = takeSeparator(s, sep)))
                    break;
            if (!found)
                break;
        }
        std::size_t n = 0;
        while (n < s.size() && isDigit(s[n]))
            ++n;
        // Fails on a missing number too, so "10:" is refused because nothing follows its
        // separator.
        const auto v = number(s.substr(0, n), 2);
        if (!v)
            return std::nullopt;
        parts[count++] = *v;
        s.remove_prefix(n);
    }
    // Hours alone are not a time; minutes are required.
    if (count < 2 || !trimmed(s).empty())
        return std::nullopt;
    int hour = parts[0];
    if (pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and
        // 3 PM is 15.
        hour = hour % 12 + (*pm ? 12 : 0);
    }
    // 24:00 and a leap second of 60 are refused.
    if (hour > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return DateTime::fromTime(hour, parts[1], parts[2]);
}

std::optional<DateTime> readDateAndTime(std::string_view text, const WorkstationFormat& format, int thisYear) {
    // The whole text is tried as a date first, and the result then keeps the time that readDate
    // gives it.
    if (const auto date = readDate(text, format, thisYear))
        return date;
    // A date pattern may hold blanks itself ("25. 12. 2024."), so every blank
    // is tried as the one between the date and the time, the last first.
    for (std::size_t blank = text.rfind(' '); blank != std::string_view::npos && blank > 0;
         blank = text.rfind(' ', blank - 1)) {
        // In "25/12/2024 2:30 PM" the last blank leaves "25/12/2024 2:30", which is no date; the
        // blank before it gives a date and "2:30 PM". The loop stops at position 0, where blank -
        // 1 would wrap around and nothing would be left for the date.
        const auto date = readDate(text.substr(0, blank), format, thisYear);
        const auto time = date ? readTime(text.substr(blank + 1), format) : std::nullopt;
        // Both halves must be readable. The day comes from the one and the ticks from the other.
        if (time)
            return DateTime{date->days, time->ticks};
    }
    return std::nullopt;
}

} // namespace kestros

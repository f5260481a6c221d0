#include "reports/engine/DatePattern.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kestros::reports {
namespace {

constexpr std::array<const char*, 7> kDayShort = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
constexpr std::array<const char*, 7> kDayLong = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                                 "quinta-feira", "sexta-feira", "sábado"};
constexpr std::array<const char*, 12> kMonthShort = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                     "jul", "ago", "set", "out", "nov", "dez"};
constexpr std::array<const char*, 12> kMonthLong = {"janeiro", "fevereiro", "março",    "abril",
                                                    "maio",    "junho",     "julho",    "agosto",
                                                    "setembro", "outubro",  "novembro", "dezembro"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t runOf(std::string_view p, std::size_t at) {
    std::size_t n = 1;
    while (at + n < p.size() && lower(p[at + n]) == lower(p[at]))
        ++n;
    return n;
}

// Zero-padded to `width`; written by hand because a report writes millions.
void appendDigits(std::string& out, int value, int width) {
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    char buf[12];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    for (int i = n; i < width; ++i)
        out.push_back('0');
    while (n > 0)
        out.push_back(buf[--n]);
}

} // namespace

void DatePattern::add(Part part, std::string literal) {
    if (part == Part::Literal && !tokens_.empty() && tokens_.back().part == Part::Literal) {
        tokens_.back().literal += literal;
        return;
    }
    tokens_.push_back(Token{part, std::move(literal)});
}

std::optional<DatePattern::Taken> DatePattern::letterPart(char c, std::size_t run, bool afterHour) {
    const auto upTo = [&](std::size_t most) { return std::min(run, most); };
    switch (c) {
    case 'd':
        return Taken{std::array{Part::Day, Part::Day2, Part::DayShort, Part::DayLong}[upTo(4) - 1], upTo(4)};
    case 'm':
        if (afterHour) // minutes, as in "hh:mm"
            return Taken{upTo(2) == 1 ? Part::Minute : Part::Minute2, upTo(2)};
        return Taken{std::array{Part::Month, Part::Month2, Part::MonthShort, Part::MonthLong}[upTo(4) - 1], upTo(4)};
    case 'y':
        return Taken{run <= 2 ? Part::Year2 : Part::Year4, run};
    case 'h':
        return Taken{upTo(2) == 1 ? Part::Hour : Part::Hour2, upTo(2)};
    case 'n':
        return Taken{upTo(2) == 1 ? Part::Minute : Part::Minute2, upTo(2)};
    case 's':
        return Taken{upTo(2) == 1 ? Part::Second : Part::Second2, upTo(2)};
    case 'z':
        return Taken{run >= 3 ? Part::Milli3 : Part::Milli, run};
    default:
        return std::nullopt;
    }
}

DatePattern::DatePattern(std::string_view p, char dateSeparator, char timeSeparator) {
    bool afterHour = false;
    for (std::size_t at = 0; at < p.size();) {
        const char c = lower(p[at]);
        if (c == '\'' || c == '"') {
            const std::size_t close = p.find(p[at], at + 1);
            const std::size_t end = close == std::string_view::npos ? p.size() : close;
            add(Part::Literal, std::string(p.substr(at + 1, end - at - 1)));
            at = end == p.size() ? end : end + 1;
            continue;
        }
        const char separator = c == '/' ? dateSeparator : c == ':' ? timeSeparator : '\0';
        if (const auto taken = letterPart(c, runOf(p, at), afterHour)) {
            add(taken->part);
            at += taken->used;
        } else {
            add(Part::Literal, c == '/' || c == ':' ? std::string(separator ? 1 : 0, separator) : std::string(1, p[at]));
            ++at;
        }
        // An "m" stands for minutes right after an hour, even across the separator.
        if (c == 'h')
            afterHour = true;
        else if (c != ':' && c != ' ' && c != 'm')
            afterHour = false;
    }
}

void DatePattern::append(std::string& out, DateTime value) const {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    value.toDate(year, month, day);
    value.toTime(hour, minute, second, msec);
    const auto weekday = static_cast<std::size_t>(value.dayOfWeek() - 1);
    const auto monthIndex = static_cast<std::size_t>(month - 1);
    for (const Token& t : tokens_) {
        switch (t.part) {
        case Part::Literal:
            out += t.literal;
            break;
        case Part::Day:
        case Part::Day2:
            appendDigits(out, day, t.part == Part::Day2 ? 2 : 1);
            break;
        case Part::DayShort:
            out += kDayShort[weekday % 7];
            break;
        case Part::DayLong:
            out += kDayLong[weekday % 7];
            break;
        case Part::Month:
        case Part::Month2:
            appendDigits(out, month, t.part == Part::Month2 ? 2 : 1);
            break;
        case Part::MonthShort:
            out += kMonthShort[monthIndex % 12];
            break;
        case Part::MonthLong:
            out += kMonthLong[monthIndex % 12];
            break;
        case Part::Year2:
            appendDigits(out, year % 100, 2);
            break;
        case Part::Year4:
            appendDigits(out, year, 4);
            break;
        case Part::Hour:
        case Part::Hour2:
            appendDigits(out, hour, t.part == Part::Hour2 ? 2 : 1);
            break;
        case Part::Minute:
        case Part::Minute2:
            appendDigits(out, minute, t.part == Part::Minute2 ? 2 : 1);
            break;
        case Part::Second:
        case Part::Second2:
            appendDigits(out, second, t.part == Part::Second2 ? 2 : 1);
            break;
        case Part::Milli:
        case Part::Milli3:
            appendDigits(out, msec, t.part == Part::Milli3 ? 3 : 1);
            break;
        }
    }
}

} // namespace kestros::reports

/*
 * Turns period rules into days and back, and writes and reads them as text. periodOf works out the
 * days of a rule; ruleOfDays goes the other way by trying each named rule through it and
 * comparing. The kinds without values of their own share one table, whose order also decides which
 * rule wins when several give the same days.
 */
#include "ledger/PeriodRule.h"

#include "data/format/DateTimeFormat.h"

#include <charconv>

namespace kestros {
namespace {

DateTime firstOfMonth(DateTime d, int monthsBack) {
    int y = 0, m = 0, day = 0;
    d.toDate(y, m, day);
    m -= monthsBack;
    // Going back past January borrows a year: one month before January 2024 is month 0, which
    // becomes December 2023.
    while (m < 1) {
        m += 12;
        --y;
    }
    return DateTime::fromDate(y, m, 1);
}

DateTime lastOfMonth(DateTime first) {
    int y = 0, m = 0, day = 0;
    first.toDate(y, m, day);
    // The day before the first of the next month, so month lengths and leap years need no table;
    // December steps into January of the next year.
    return m == 12 ? DateTime{DateTime::fromDate(y + 1, 1, 1).days - 1, 0}
                   : DateTime{DateTime::fromDate(y, m + 1, 1).days - 1, 0};
}

std::optional<DateTime> readIsoDate(std::string_view text) {
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto part = [&](std::size_t at, std::size_t n, int& out) {
        const auto r = std::from_chars(text.data() + at, text.data() + at + n, out);
        // from_chars stops at the first character it cannot use, so without the end test "1x"
        // would pass as 1.
        return r.ec == std::errc() && r.ptr == text.data() + at + n;
    };
    if (!part(0, 4, y) || !part(5, 2, m) || !part(8, 2, d) || !isValidDate(y, m, d))
        return std::nullopt;
    return DateTime::fromDate(y, m, d);
}

constexpr int kMostDays = 3660;

// The rules that need nothing but their kind: how a view writes them, and how
// the user reads them.
struct NamedKind {
    PeriodRule::Kind kind;
    std::string_view text;
    const char* words;
};
constexpr NamedKind kNamedKinds[] = {
    {PeriodRule::Kind::Today, "hoje", "Hoje"},
    {PeriodRule::Kind::ThisWeek, "semana", "Esta semana"},
    {PeriodRule::Kind::ThisMonth, "mes", "Este mês"},
    {PeriodRule::Kind::LastMonth, "mes-passado", "Mês passado"},
};

// Null for LastDays and Fixed, which carry values of their own; callers then write those out
// themselves.
const NamedKind* named(PeriodRule::Kind kind) {
    for (const NamedKind& n : kNamedKinds)
        if (n.kind == kind)
            return &n;
    return nullptr;
}

} // namespace

Period periodOf(const PeriodRule& rule, DateTime today, int firstDayOfWeek) {
    const DateTime day = today.dateOnly();
    switch (rule.kind) {
    case PeriodRule::Kind::Today:
        return {day, day};
    case PeriodRule::Kind::ThisWeek:
        // Adding 7 keeps the remainder from going negative: on a Sunday (1) with weeks starting on
        // Monday (2), (1 - 2 + 7) % 7 goes back 6 days.
        return {DateTime{day.days - (day.dayOfWeek() - firstDayOfWeek + 7) % 7, 0}, day};
    case PeriodRule::Kind::ThisMonth:
        return {firstOfMonth(day, 0), day};
    case PeriodRule::Kind::LastMonth: {
        const DateTime first = firstOfMonth(day, 1);
        return {first, lastOfMonth(first)};
    }
    case PeriodRule::Kind::LastDays:
        // Today is one of the days, so 30 goes back 29; a count below 1 gives today alone.
        return {DateTime{day.days - (rule.days < 1 ? 0 : rule.days - 1), 0}, day};
    case PeriodRule::Kind::Fixed:
        return {rule.first.dateOnly(), rule.last.dateOnly()};
    }
    return {day, day};
}

PeriodRule ruleOfDays(const Period& days, DateTime today, int firstDayOfWeek) {
    // On the first of a month, today alone fits both Today and ThisMonth; the table lists Today
    // first, so it wins.
    for (const NamedKind& n : kNamedKinds) {
        const PeriodRule rule{n.kind, 0, {}, {}};
        if (periodOf(rule, today, firstDayOfWeek) == days)
            return rule;
    }
    const int span = days.last.days - days.first.days + 1;
    // readPeriodRule refuses a count above kMostDays, so a longer stretch is kept as fixed days.
    // Days in reverse order give a span below 1 and end up fixed too.
    if (days.last.days == today.days && span >= 1 && span <= kMostDays)
        return PeriodRule{PeriodRule::Kind::LastDays, span, {}, {}};
    return PeriodRule{PeriodRule::Kind::Fixed, 0, days.first.dateOnly(), days.last.dateOnly()};
}

std::string describePeriod(const PeriodRule& rule, std::string_view dateSeparator) {
    if (const NamedKind* n = named(rule.kind))
        return n->words;
    if (rule.kind == PeriodRule::Kind::LastDays)
        return rule.days == 1 ? "Último dia" : "Últimos " + std::to_string(rule.days) + " dias";
    return numericDate(rule.first, DateOrder::DayMonthYear, dateSeparator) + " a " +
           numericDate(rule.last, DateOrder::DayMonthYear, dateSeparator);
}

std::string periodRuleText(const PeriodRule& rule) {
    if (const NamedKind* n = named(rule.kind))
        return std::string(n->text);
    if (rule.kind == PeriodRule::Kind::LastDays)
        return "ultimos:" + std::to_string(rule.days);
    return "dias:" + rule.first.isoDate() + ":" + rule.last.isoDate();
}

std::optional<PeriodRule> readPeriodRule(std::string_view text) {
    PeriodRule rule;
    for (const NamedKind& n : kNamedKinds)
        if (text == n.text) {
            // The other members keep their defaults, so the rule read equals the one ruleOfDays
            // builds for this kind.
            rule.kind = n.kind;
            return rule;
        }
    if (text.starts_with("ultimos:")) {
        const std::string_view n = text.substr(8);
        const auto r = std::from_chars(n.data(), n.data() + n.size(), rule.days);
        // "30x" fails the end test, and "0" or "-5" the lower limit.
        if (r.ec != std::errc() || r.ptr != n.data() + n.size() || rule.days < 1 || rule.days > kMostDays)
            return std::nullopt;
        rule.kind = PeriodRule::Kind::LastDays;
    } else if (text.starts_with("dias:") && text.size() == 5 + 10 + 1 + 10 && text[15] == ':') {
        // The length test fixes the places: the first date starts at 5, the colon stands at 15,
        // the second date starts at 16.
        const auto first = readIsoDate(text.substr(5, 10));
        const auto last = readIsoDate(text.substr(16, 10));
        if (!first || !last)
            return std::nullopt;
        rule.kind = PeriodRule::Kind::Fixed;
        rule.first = *first;
        rule.last = *last;
    } else {
        return std::nullopt;
    }
    return rule;
}

} // namespace kestros

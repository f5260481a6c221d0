#pragma once

#include "data/table/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestros {

// A period as a saved view keeps it: a rule that gives other days on other
// days ("this month"), or fixed days.
struct PeriodRule {
    enum class Kind { Today, ThisWeek, ThisMonth, LastMonth, LastDays, Fixed };
    Kind kind = Kind::ThisMonth;
    int days = 0;          // LastDays: how many, today included (1 or more)
    DateTime first, last;  // Fixed

    friend bool operator==(const PeriodRule&, const PeriodRule&) = default;
};

struct Period {
    DateTime first, last;
    friend bool operator==(const Period&, const Period&) = default;
};

// The days of the rule when today is `today`: today alone; the week so far,
// from its first day (`firstDayOfWeek`, 1 Sunday … 7 Saturday as
// DateTime::dayOfWeek counts, the workstation's) to today; the month so far;
// the whole month before; the `days` days ending today; or the fixed days.
Period periodOf(const PeriodRule& rule, DateTime today, int firstDayOfWeek);

// The rule a person most likely means by these days, for saving them: the
// first rule above that gives exactly them today (the last N days for any
// other stretch ending today), else the fixed days.
PeriodRule ruleOfDays(const Period& days, DateTime today, int firstDayOfWeek);

// "Hoje", "Esta semana", "Este mês", "Mês passado", "Últimos 30 dias",
// "01/03/2024 a 31/03/2024" (the "/" being `dateSeparator`).
std::string describePeriod(const PeriodRule& rule, std::string_view dateSeparator = "/");

// The rule as a saved view writes it ("hoje", "semana", "mes", "mes-passado",
// "ultimos:30", "dias:2024-03-01:2024-03-31") and its reading; nullopt for a
// text that is none of those (a count below 1 or beyond ten years, days that
// are no dates).
std::string periodRuleText(const PeriodRule& rule);
std::optional<PeriodRule> readPeriodRule(std::string_view text);

} // namespace kestros

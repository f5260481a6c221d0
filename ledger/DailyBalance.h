#pragma once

#include "data/dataset/MemTable.h"
#include "data/format/WorkstationFormat.h"
#include "data/table/DateTime.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestros {

// One day of a period, as the chart of the balance draws it.
struct BalanceDay {
    DateTime day;
    double credits = 0;      // VALOR above zero of the day's entries
    double debits = 0;       // VALOR below zero, as a negative sum
    std::size_t entries = 0; // the day's entries, whatever their VALOR
    double balance = 0;      // at the end of the day
};

// The balance day by day over a period.
struct BalanceSeries {
    double opening = 0;           // before the first day
    std::vector<BalanceDay> days; // every day from the first to the last, in order
};

// The visible rows of a ledger summed by DATA into every day from `first` to
// `last` (days without entries included, their balance carried), the balance
// starting from `opening`, which holds what came before. Rows dated outside
// the period, or without a date, are left out. NULL VALOR counts as zero. An
// empty series when `last` is before `first`. Throws DataSetError when the
// table is closed or has no DATA or VALOR.
BalanceSeries dailyBalances(const MemTable& ledger, double opening, DateTime first, DateTime last);

// What hovering a day of the chart tells, in the workstation's formats:
//   15/03/2024: saldo 1.234,56
//   3 lançamentos: créditos 500,00, débitos -120,00
// and for a day without entries the second line reads "Nenhum lançamento".
std::string describeBalanceDay(const BalanceDay& day, const WorkstationFormat& format);

} // namespace kestros

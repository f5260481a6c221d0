/*
 * Spreads the ledger's visible rows over a series with one slot per day, then walks the slots in
 * order to carry the balance forward, and describes a single day as text.
 */
#include "ledger/DailyBalance.h"

#include "data/dataset/VisibleRows.h"
#include "data/format/DateTimeFormat.h"
#include "data/format/NumberFormat.h"

namespace kestros {

BalanceSeries dailyBalances(const MemTable& ledger, double opening, DateTime first, DateTime last) {
    const VisibleRows rows(ledger);
    const CellColumn data = rows.column("DATA");
    const CellColumn valor = rows.column("VALOR");
    BalanceSeries series;
    series.opening = opening;
    const std::int32_t from = first.days;
    const std::int32_t to = last.days;
    if (to >= from) {
        // Both ends count: from 10 to 12 gives 12 - 10 + 1 = 3 slots, for days 10, 11 and 12.
        series.days.resize(static_cast<std::size_t>(to - from) + 1);
        for (std::size_t i = 0; i < series.days.size(); ++i)
            series.days[i].day = DateTime{from + static_cast<std::int32_t>(i), 0};
    }
    const std::size_t n = rows.size();
    for (std::size_t pos = 0; pos < n; ++pos) {
        const double v = valor.numberOrZero(pos);
        const auto day = data.dateTime(pos);
        // This test is what keeps the index below in range; with an empty series no day passes it.
        if (!day || day->days < from || day->days > to)
            continue;
        BalanceDay& d = series.days[static_cast<std::size_t>(day->days - from)];
        (v > 0 ? d.credits : d.debits) += v;
        ++d.entries;
    }
    // Debits are already negative, so they are added: opening 100, credits 50 and debits -20 end
    // the day on 130, and a day without entries after it stays on 130.
    double balance = series.opening;
    for (BalanceDay& d : series.days) {
        balance += d.credits + d.debits;
        d.balance = balance;
    }
    return series;
}

std::string describeBalanceDay(const BalanceDay& day, const WorkstationFormat& format) {
    std::string text =
        formatShortDate(day.day, format) + ": saldo " + formatBalance(day.balance, format.numbers) + "\n";
    if (day.entries == 0)
        return text + "Nenhum lançamento";
    text += formatNumber(static_cast<double>(day.entries), 0, true, format.numbers);
    text += day.entries == 1 ? " lançamento" : " lançamentos";
    return text + ": créditos " + formatBalance(day.credits, format.numbers) + ", débitos " +
           formatBalance(day.debits, format.numbers);
}

} // namespace kestros

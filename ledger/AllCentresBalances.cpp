/*
 * Sums the rows the table shows into one Balances per centre in a single pass, then joins each sum
 * with that centre's outcome to build its entry and the grand total. The sums and the outcomes
 * share one index, which is how a row's centre name leads to the right answer. A centre with a
 * failure keeps its place in the list without figures and adds nothing to the total, which is what
 * partial() detects.
 */
#include "ledger/AllCentresBalances.h"

#include "data/dataset/MemTable.h"
#include "data/dataset/VisibleRows.h"
#include "ledger/ControlsDisabled.h"
#include "ledger/LedgerQuery.h"

#include <algorithm>

namespace kestros {

bool AllCentresBalances::partial() const {
    return std::any_of(centres.begin(), centres.end(), [](const CentreBalances& c) { return !c.balances; });
}

AllCentresBalances allCentresBalances(MemTable& ledger, const std::vector<CentreOutcome>& outcomes, bool everyPayee) {
    std::vector<Balances> period(outcomes.size());
    ledger.first(); // a closed ledger fails here, before the views are touched
    {
        ControlsDisabled detached(ledger);
        const VisibleRows rows(ledger);
        const CellColumn centre = rows.column(kCentreField);
        const CellColumn valor = rows.column("VALOR");
        const CellColumn venda = rows.column("VENDA");
        std::size_t last = 0; // rows of one centre come in runs: try the last one first
        for (std::size_t pos = 0, n = rows.size(); pos < n; ++pos) {
            const std::string_view name = centre.textOrEmpty(pos);
            // After a row of an unknown centre, last equals outcomes.size(): testing that first
            // keeps the index in range and makes the next row search from the start.
            if (last >= outcomes.size() || outcomes[last].centre != name) {
                last = 0;
                while (last < outcomes.size() && outcomes[last].centre != name)
                    ++last;
                if (last == outcomes.size())
                    continue; // no centre asked writes this name
            }
            period[last].addRow(valor.numberOrZero(pos), venda.numberOrZero(pos));
        }
    }
    ledger.first();

    AllCentresBalances all;
    for (std::size_t c = 0; c < outcomes.size(); ++c) {
        const CentreOutcome& o = outcomes[c];
        CentreBalances cb{o.centre, std::nullopt, o.failure};
        if (o.answered()) {
            Balances b = period[c];
            b.general = o.carried.general;
            b.opening = o.carried.opening;
            // Replaced before the total is added up, so the total carries the same sales as the
            // centre's own entry.
            if (everyPayee)
                b.sales = o.sales;
            all.total.sales += b.sales;
            all.total.period += b.period;
            all.total.kestro += b.kestro;
            all.total.general += b.general;
            all.total.opening += b.opening;
            cb.balances = b;
        }
        all.centres.push_back(std::move(cb));
    }
    return all;
}

std::string balanceBreakdown(const AllCentresBalances& all, const std::function<std::string(const Balances&)>& figure) {
    std::string text;
    for (const CentreBalances& c : all.centres) {
        if (!text.empty())
            text += '\n';
        text += c.centre + ": " + (c.balances ? figure(*c.balances) : "sem resposta (" + c.failure + ")");
    }
    return text;
}

} // namespace kestros

#pragma once

#include "data/format/NumberFormat.h"
#include "ledger/AllCentresLedger.h"
#include "ledger/Balances.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestros {

class MemTable;

// The figures under the grid of every centre at once, and each centre's.
struct CentreBalances {
    std::string centre;
    std::optional<Balances> balances; // nullopt for a centre that did not answer
    std::string failure;              // why not
};

struct AllCentresBalances {
    std::vector<CentreBalances> centres;
    Balances total; // the sum of the centres that answered

    // Whether some centre is missing from the total.
    bool partial() const;
};

// Each centre's balances: the period's figures summed from the rows the
// table shows (with its filter, as sumLedgerRows sums them) by their CD, the
// general and opening balances and, for every payee, the sales from custo
// (which then take the place of the rows' VENDA) as the centre answered them.
// The table must hold the ledger of every centre at once (hasCentreField).
// The table ends on its first row and its views are told once.
AllCentresBalances allCentresBalances(MemTable& ledger, const std::vector<CentreOutcome>& outcomes, bool everyPayee);

// Written after a figure that leaves out a centre that did not answer.
inline constexpr const char* kPartialMark = " (parcial)";

// One line per centre, for a figure's tooltip: "BORVEX: 1.234,56", or
// "NORTE: sem resposta (<why>)"; lines end with "\n" but the last.
std::string balanceBreakdown(const AllCentresBalances& all, const std::function<std::string(const Balances&)>& figure);

} // namespace kestros

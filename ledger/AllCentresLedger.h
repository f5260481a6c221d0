#pragma once

#include "data/table/DateTime.h"
#include "data/table/TableData.h"
#include "ledger/CentreWork.h"
#include "ledger/OpeningBalance.h"
#include "ledger/PayeesByName.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

// The entry of the centre list, after the centres, that shows every centre at once.
inline constexpr const char* kAllCentresEntry = "Todos os CDs";

// What a view of every centre at once asks of them.
struct AllCentresAsk {
    DateTime firstDay, lastDay;
    // A name of `payees` (each centre is asked for its payee of that name),
    // or nullopt for every payee.
    std::optional<std::size_t> payee;
    const PayeesByName* payees = nullptr;
    // Each centre's payees too; the rows are then every payee's.
    bool refreshPayees = false;
    bool rows = true;     // the rows, merged
    bool balances = true; // each centre's general and opening balance, and sales for every payee
};

// How one centre answered.
struct CentreOutcome {
    std::string centre;
    std::string failure; // why it did not answer; empty when it did
    CarriedBalances carried;
    double sales = 0; // custo's, for every payee

    bool answered() const { return failure.empty(); }
};

struct AllCentresAnswer {
    std::shared_ptr<const TableData> rows; // merged (mergeCentreLedgers), when asked
    std::vector<CentreOutcome> centres;    // in the order of the centres asked
    // When asked: the payees of the centres that answered, by name, each
    // centre at its place among the centres asked.
    std::optional<PayeesByName> payees;
};

// Asks every centre at once, each on a connection of its own
// (centreConnection) on a thread of its own: locally one attachment per
// centre, in multi-tier mode one request per centre for each statement. The
// calling thread waits in slices of `slice` and calls `meanwhile` with the
// rows arrived so far after each; the rows are merged off it as well. A
// centre that fails (a database that is missing, a server that does not
// answer) takes nothing from the others: its rows are left out and its
// outcome says why. The connections are made from `model` on the calling
// thread before anything starts.
AllCentresAnswer askAllCentres(const TTavikIBDatabase& model, const std::vector<Centre>& centres,
                               const AllCentresAsk& ask, const std::function<void(std::size_t rowsSoFar)>& meanwhile,
                               std::chrono::milliseconds slice = std::chrono::milliseconds(25));

} // namespace kestros

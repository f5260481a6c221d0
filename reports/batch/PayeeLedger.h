#pragma once

#include "data/table/DateTime.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/Balances.h"

#include <cstdint>
#include <memory>

namespace kestros::reports {

// One batch worker's way into the centre's database: a connection of its own
// (made at the first read, and again after one is lost) and the ledger query
// as the main window runs it for one payee picked from its list, with the
// figures the window then shows under the grid.
class PayeeLedger {
public:
    explicit PayeeLedger(const TTavikIBDatabase& model);
    ~PayeeLedger();
    PayeeLedger(const PayeeLedger&) = delete;
    PayeeLedger& operator=(const PayeeLedger&) = delete;

    // Replaces the rows by the payee's of the period, ordered by date and
    // time, and works out its balances. Database errors reach the caller.
    void read(std::int32_t code, DateTime firstDay, DateTime lastDay);

    const TTavikIBQuery& rows() const { return ledger_; }
    const Balances& balances() const { return balances_; }

private:
    void connect();

    const TTavikIBDatabase& model_;
    std::unique_ptr<TTavikIBDatabase> database_;
    TTavikIBTransaction transaction_;
    TTavikIBQuery ledger_;
    TTavikIBQuery lookup_;
    Balances balances_;
};

} // namespace kestros::reports

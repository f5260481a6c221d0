#include "reports/batch/PayeeLedger.h"

#include "ledger/LedgerQuery.h"

#include <string>

namespace kestros::reports {

PayeeLedger::PayeeLedger(const TTavikIBDatabase& model) : model_(model) {
    defineLedgerFields(ledger_);
}

PayeeLedger::~PayeeLedger() {
    ledger_.close();
    lookup_.close();
    if (!database_)
        return;
    try {
        database_->setConnected(false);
    } catch (...) {
        // A connection that cannot detach cleanly is dropped with the object.
    }
}

void PayeeLedger::connect() {
    if (!database_) {
        database_ = model_.makePrivateCopy();
        transaction_.setDefaultDatabase(database_.get());
        for (TTavikIBQuery* q : {&ledger_, &lookup_}) {
            q->setDatabase(database_.get());
            q->setTransaction(&transaction_);
        }
    }
    database_->setConnected(true);
    // A worker has no window to show a wait in: the batch shows its own progress.
    database_->tavikMultiTierProps().showWait = false;
}

void PayeeLedger::read(std::int32_t code, DateTime firstDay, DateTime lastDay) {
    if (!database_ || !database_->connected())
        connect(); // the first time, or after the connection was lost
    const std::string listCode = std::to_string(code);
    transaction_.setActive(false);
    transaction_.setActive(true);
    prepareLedgerStatement(ledger_, 1, listCode, firstDay, lastDay);
    // A worker shows nothing: the web server's error page is the payee's error.
    ledger_.openRaisingServerPages();

    balances_ = sumLedgerRows(ledger_);
    lookup_.close();
    lookup_.setSQLText(generalBalanceStatement(1, listCode));
    lookup_.openRaisingServerPages();
    balances_.general = lookup_.isEmpty() || lookup_.field(0).isNull() ? 0.0 : lookup_.field(0).asFloat();
    lookup_.close();
}

} // namespace kestros::reports

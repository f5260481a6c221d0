#pragma once

// A query on a private connection of its own, for one operation: the lookups,
// the snapshot refreshes and the checks that must not disturb the transactions
// of the shared connections.

#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <memory>

namespace kestros::cache {

// Connection, transaction and query made for one operation and released with
// this object, also when the operation fails. Declared so that the query goes
// first, then the transaction (rolled back when still open), then the connection.
class PrivateQuery {
public:
    explicit PrivateQuery(const TTavikIBDatabase& model);
    ~PrivateQuery();
    PrivateQuery(const PrivateQuery&) = delete;
    PrivateQuery& operator=(const PrivateQuery&) = delete;

    TTavikIBQuery& query() { return query_; }

private:
    std::unique_ptr<TTavikIBDatabase> database_;
    TTavikIBTransaction transaction_;
    TTavikIBQuery query_;
};

} // namespace kestros::cache

#include "cache/PrivateQuery.h"

namespace kestros::cache {

PrivateQuery::PrivateQuery(const TTavikIBDatabase& model) : database_(model.makePrivateCopy()) {
    // Like every connection, the private one takes its mode from the INI file as it
    // connects, so in multi-tier mode the operation runs through the web server.
    database_->setConnected(true);
    transaction_.setDefaultDatabase(database_.get());
    query_.setDatabase(database_.get());
    query_.setTransaction(&transaction_);
    transaction_.setActive(false);
    transaction_.setActive(true);
}

PrivateQuery::~PrivateQuery() {
    query_.close();
    try {
        database_->setConnected(false);
    } catch (...) {
        // A connection that cannot detach cleanly is dropped with the object.
    }
}

} // namespace kestros::cache

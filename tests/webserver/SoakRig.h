#pragma once

#include "tests/webserver/LedgerOnServer.h"

#include "bench/soak/SoakLoad.h"
#include "bench/soak/SoakReference.h"
#include "webserver/WebServer.h"

namespace kestros::test {

// What a soak of a ledger on a server needs: a quiet web server of its own on
// loopback, the reference read straight from the database, and the target
// that reaches the ledger through that web server.
class SoakRig {
public:
    explicit SoakRig(const LedgerOnServer& ledger);

    const soak::SoakReference& reference() const { return reference_; }
    const soak::SoakTarget& target() const { return target_; }
    int port() const { return port_; }

private:
    webserver::WebServer server_;
    int port_;
    soak::SoakReference reference_;
    soak::SoakTarget target_;
};

} // namespace kestros::test

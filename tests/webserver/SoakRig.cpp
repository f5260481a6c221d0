/*
 * Builds a rig whose web server is already running on a free port when the constructor returns.
 */
#include "tests/webserver/SoakRig.h"

namespace kestros::test {
namespace {

webserver::ServerConfig quietOnAnyPort() {
    webserver::ServerConfig config;
    config.port = 0;
    config.quiet = true;
    return config;
}

} // namespace

// The header's member order matters: server_ must exist before start gives port_, and target_
// needs port_.
SoakRig::SoakRig(const LedgerOnServer& ledger)
    : server_(quietOnAnyPort(), nullptr), port_(server_.start()),
      reference_(soak::SoakReference::prepare(ledger.connectionString(), LedgerOnServer::sysdba())),
      target_(soak::loopbackTarget(port_, ledger.connectionString(), LedgerOnServer::sysdba())) {}

} // namespace kestros::test

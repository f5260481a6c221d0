#include "tests/webserver/LedgerOnServer.h"

#include "bench/soak/SoakLoad.h"
#include "support/FirebirdServer.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kestros {
namespace {

// Ten seconds of the benchmark's soak, lighter (eight clients): one-row
// selects, inserts and the whole 100,000-row ledger plain and compressed, all
// at once through one server. Every reply must hold exactly what the database
// holds, and every acknowledged insert must be stored.
TEST(Soak, TenSecondsOfMixedRequestsGiveNoErrorNoWrongRowAndLoseNoInsert) {
    const std::string file = "soak-" + std::to_string(::getpid()) + ".fdb";
    const test::LedgerOnServer ledger(test::FirebirdServer::databasePath(file),
                                      test::FirebirdServer::connectionString(file), 100000);
    webserver::ServerConfig config;
    config.port = 0;
    config.quiet = true;
    webserver::WebServer server(config, nullptr);
    const int port = server.start();

    const fb::AttachOptions sysdba = test::LedgerOnServer::sysdba();
    const soak::SoakReference reference = soak::SoakReference::prepare(ledger.connectionString(), sysdba);
    ASSERT_EQ(reference.wholeLedger.rows, 100000u);
    const soak::SoakTarget target = soak::loopbackTarget(port, ledger.connectionString(), sysdba);
    soak::SoakOptions options;
    options.clients = 8;
    options.duration = std::chrono::seconds(10);
    const soak::SoakResults r = soak::runSoak(target, reference, options);

    EXPECT_EQ(r.errors, 0u) << r.firstError;
    EXPECT_EQ(r.wrongRows, 0u);
    EXPECT_GT(r.ledgerReplies, 0u);
    EXPECT_GT(r.acknowledged.size(), 0u);
    const soak::EntryCount entries = soak::countEntries(ledger.connectionString(), sysdba, r.acknowledged);
    EXPECT_EQ(entries.missing, 0u);
    EXPECT_EQ(entries.unacknowledged, 0u);
    EXPECT_EQ(entries.stored, r.acknowledged.size());
}

} // namespace
} // namespace kestros

#include "tests/webserver/SoakRig.h"

#include "bench/soak/SoakLoad.h"
#include "support/FirebirdServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kestros {
namespace {

#if defined(__SANITIZE_THREAD__)
// Under the thread sanitizer every row costs many times more: the same mix,
// on a smaller ledger and for a shorter while, keeps the run within its time.
constexpr std::size_t kLedgerRows = 20000;
constexpr std::chrono::seconds kDuration{4};
#else
constexpr std::size_t kLedgerRows = 100000;
constexpr std::chrono::seconds kDuration{10};
#endif

// Ten seconds of the benchmark's soak, lighter (eight clients): one-row
// selects, inserts and the whole 100,000-row ledger plain and compressed, all
// at once through one server. Every reply must hold exactly what the database
// holds, and every acknowledged insert must be stored.
TEST(Soak, TenSecondsOfMixedRequestsGiveNoErrorNoWrongRowAndLoseNoInsert) {
    const std::string file = "soak-" + std::to_string(::getpid()) + ".fdb";
    const test::LedgerOnServer ledger(test::FirebirdServer::databasePath(file),
                                      test::FirebirdServer::connectionString(file), kLedgerRows);
    const test::SoakRig rig(ledger);
    ASSERT_EQ(rig.reference().wholeLedger.rows, kLedgerRows);
    soak::SoakOptions options;
    options.clients = 8;
    options.duration = kDuration;
    const soak::SoakResults r = soak::runSoak(rig.target(), rig.reference(), options);

    EXPECT_EQ(r.errors, 0u) << r.firstError;
    EXPECT_EQ(r.wrongRows, 0u);
    EXPECT_GT(r.ledgerReplies, 0u);
    EXPECT_GT(r.acknowledged.size(), 0u);
    const soak::EntryCount entries = soak::countEntries(ledger.connectionString(), test::LedgerOnServer::sysdba(), r.acknowledged);
    EXPECT_EQ(entries.missing, 0u);
    EXPECT_EQ(entries.unacknowledged, 0u);
    EXPECT_EQ(entries.stored, r.acknowledged.size());
}

} // namespace
} // namespace kestros

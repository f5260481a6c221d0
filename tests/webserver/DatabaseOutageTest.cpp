#include "tests/webserver/RawHttp.h"
#include "tests/webserver/SoakRig.h"

#include "bench/soak/FirebirdServerControl.h"
#include "bench/soak/OutageFigures.h"
#include "bench/soak/SoakLoad.h"
#include "support/LoopbackPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

// The database server killed (SIGKILL) under load and started again: while
// it is down every request gets an error and none a result cut short; the
// web server gets over it by itself, dropping the attachments that died; and
// nothing acknowledged is lost. The server is this test's own, so no other
// test loses its database.
TEST(DatabaseServerOutage, ErrorsWhileItIsDownRightRepliesAfterAndNoLostInsert) {
    const test::TempDir dir;
    // The server runs as user firebird, which must reach its folder inside.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
    soak::FirebirdServerControl firebird(KESTROS_FB_SERVER_SCRIPT, dir / "firebird", test::freeLoopbackPort());
    firebird.start();
    struct Stop {
        soak::FirebirdServerControl& f;
        ~Stop() { f.stop(); }
    } stopAtEnd{firebird};
    const test::LedgerOnServer ledger(firebird.databasePath("outage.fdb"), firebird.connectionString("outage.fdb"),
                                      20000);
    const test::SoakRig rig(ledger);
    // The balancers' check follows: healthy under load, not while the
    // database is gone, healthy again once it is back.
    const auto health = [&rig] {
        return test::statusOf(test::rawExchange(rig.port(), "GET /iqnvwebserver.dll/health HTTP/1.0\r\n\r\n", 10000));
    };
    int healthBefore = 0, healthDuring = 0;
    double killedAt = -1, restartedAt = -1;
    const auto start = std::chrono::steady_clock::now();
    const auto now = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    soak::SoakOptions options;
    options.clients = 6;
    options.duration = std::chrono::seconds(8);
    options.tick = [&](std::chrono::milliseconds elapsed) {
        if (killedAt < 0 && elapsed >= std::chrono::seconds(2)) {
            healthBefore = health();
            firebird.kill();
            killedAt = now();
        } else if (killedAt >= 0 && restartedAt < 0 && elapsed >= std::chrono::milliseconds(4500)) {
            healthDuring = health();
            firebird.start();
            restartedAt = now();
        }
    };
    const soak::SoakResults r = soak::runSoak(rig.target(), rig.reference(), options);
    ASSERT_GE(restartedAt, 0);
    const soak::OutageFigures f = soak::outageFigures(r.events, killedAt, restartedAt);

    EXPECT_GT(f.failures, 0u);                 // the outage was met...
    EXPECT_EQ(f.wrongRows, 0u);                // ...never as rows that were not all there
    ASSERT_GE(f.recoverySeconds, 0);           // good replies came back
    EXPECT_GT(f.requestsAfterRecovery, 0u);
    EXPECT_EQ(f.failuresAfterRecovery, 0u) << r.firstError; // and no dead attachment was handed out again
    const soak::EntryCount entries = soak::countEntries(ledger.connectionString(), test::LedgerOnServer::sysdba(), r.acknowledged);
    EXPECT_EQ(entries.missing, 0u);
    EXPECT_EQ(healthBefore, 200);
    EXPECT_EQ(healthDuring, 503);
    EXPECT_EQ(health(), 200);
}

} // namespace
} // namespace kestros

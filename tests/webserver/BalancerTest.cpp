#include "tests/webserver/LedgerOnServer.h"
#include "tests/webserver/RawHttp.h"
#include "tests/webserver/ServerProcess.h"

#include "bench/soak/SoakLoad.h"
#include "support/FirebirdServer.h"
#include "support/LoopbackPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

namespace kestros {
namespace {

using namespace std::chrono_literals;

constexpr const char* kHaproxy = "/usr/sbin/haproxy";

// The balancer as docs/scaling.md sets it up, on loopback ports.
std::string haproxyConfig(int front, int a, int b) {
    return "global\n"
           "    maxconn 512\n"
           "defaults\n"
           "    mode http\n"
           "    timeout connect 2s\n"
           "    timeout client 60s\n"
           "    timeout server 60s\n"
           "    timeout check 2s\n"
           "    retries 3\n"
           "    option redispatch 1\n"
           "    option forwardfor\n"
           "frontend ledger\n"
           "    bind 127.0.0.1:" + std::to_string(front) + "\n"
           "    default_backend webservers\n"
           "backend webservers\n"
           "    balance leastconn\n"
           "    option httpchk GET /iqnvwebserver.dll/health\n"
           "    http-check expect status 200\n"
           "    default-server check inter 500ms fall 2 rise 1\n"
           "    server a 127.0.0.1:" + std::to_string(a) + "\n"
           "    server b 127.0.0.1:" + std::to_string(b) + "\n";
}

std::unique_ptr<test::ServerProcess> webServer(int port) {
    return std::make_unique<test::ServerProcess>(std::vector<std::string>{
        "--port", std::to_string(port), "--trusted-proxy", "127.0.0.1", "--max-idle", "8"});
}

// Requests through the balancer answered (by one instance or the other).
bool balancerServes(int port) {
    try {
        return test::statusOf(test::rawExchange(port, "GET /iqnvwebserver.dll/health HTTP/1.0\r\n\r\n", 2000)) == 200;
    } catch (const std::exception&) {
        return false; // not listening yet
    }
}

// Two web servers behind haproxy, one database server: one of them killed
// (SIGKILL) under a mixed load and started again. The requests it had in
// hand fail as errors, never as rows cut short; the balancer sends the rest
// to the other; the one started again takes requests again; and no insert
// that was acknowledged is missing.
TEST(BehindABalancer, OneWebServerKilledAndStartedAgainLosesNoAcknowledgedInsert) {
    if (::access(kHaproxy, X_OK) != 0)
        GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh installs it)";
    const std::string file = "balancer-" + std::to_string(::getpid()) + ".fdb";
    const test::LedgerOnServer ledger(test::FirebirdServer::databasePath(file),
                                      test::FirebirdServer::connectionString(file), 2000);
    const soak::SoakReference reference =
        soak::SoakReference::prepare(ledger.connectionString(), test::LedgerOnServer::sysdba());

    auto a = webServer(0);
    auto b = webServer(0);
    const int portA = a->port(), portB = b->port();
    ASSERT_GT(portA, 0) << a->read("err.txt");
    ASSERT_GT(portB, 0) << b->read("err.txt");
    const test::TempDir dir;
    const int front = test::freeLoopbackPort();
    std::ofstream(dir / "haproxy.cfg") << haproxyConfig(front, portA, portB);
    test::ServerProcess haproxy({"-db", "-f", (dir / "haproxy.cfg").string()}, {}, kHaproxy);
    for (int i = 0; i < 100 && !balancerServes(front); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(balancerServes(front)) << haproxy.read("err.txt");

    soak::SoakOptions options;
    options.clients = 6;
    options.duration = 5s;
    bool killed = false;
    std::unique_ptr<test::ServerProcess> restarted;
    options.tick = [&](std::chrono::milliseconds elapsed) {
        if (!killed && elapsed >= 1500ms) {
            a->signal(SIGKILL);
            killed = true;
        } else if (killed && !restarted && elapsed >= 2500ms) {
            restarted = webServer(portA);
        }
    };
    const soak::SoakResults r =
        soak::runSoak(soak::loopbackTarget(front, ledger.connectionString(), test::LedgerOnServer::sysdba()),
                      reference, options);

    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->port(), portA) << restarted->read("err.txt");
    EXPECT_EQ(r.wrongRows, 0u);
    EXPECT_GT(r.requests, 100u);
    // At most the requests the killed one had in hand, of six clients.
    EXPECT_LE(r.errors, 12u) << r.firstError;
    // The one started again was given requests, each logged under its client.
    EXPECT_NE(restarted->read("err.txt").find("127.0.0.1 via=127.0.0.1 POST"), std::string::npos)
        << restarted->read("err.txt");
    ASSERT_GT(r.acknowledged.size(), 0u);
    const soak::EntryCount entries =
        soak::countEntries(ledger.connectionString(), test::LedgerOnServer::sysdba(), r.acknowledged);
    EXPECT_EQ(entries.missing, 0u);
    EXPECT_GE(entries.stored, r.acknowledged.size());
}

} // namespace
} // namespace kestros

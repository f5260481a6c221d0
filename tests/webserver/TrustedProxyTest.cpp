#include "tests/webserver/RawHttp.h"

#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "support/ScratchDatabase.h"
#include "webserver/CommandLine.h"
#include "webserver/TrustedProxies.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace kestros::webserver {
namespace {

using test::RawConnection;
using test::statusOf;

struct ForwardedCase {
    const char* peer;
    const char* forwardedFor;
    const char* client;
};

// Each proxy appends whom it took the request from; only what our own
// proxies wrote is believed, read from the right.
TEST(TrustedProxies, TakeTheClientFromTheRightOfWhatTheyAppended) {
    const TrustedProxies proxies({"127.0.0.2", "10.0.0.1", "::1"});
    const ForwardedCase cases[] = {
        {"127.0.0.2", "203.0.113.7", "203.0.113.7"},
        {"127.0.0.2", " 203.0.113.7 ", "203.0.113.7"},
        // A client's own header comes first; our proxy appended the real address.
        {"127.0.0.2", "198.51.100.1, 203.0.113.7", "203.0.113.7"},
        // Past a chain of our proxies.
        {"127.0.0.2", "203.0.113.7,10.0.0.1", "203.0.113.7"},
        {"::1", "2001:DB8::0:1", "2001:db8::1"},
        {"0:0:0:0:0:0:0:1", "203.0.113.7", "203.0.113.7"},
        // Nothing usable: the proxy itself, or the last of ours that wrote.
        {"127.0.0.2", "", "127.0.0.2"},
        {"127.0.0.2", "unknown", "127.0.0.2"},
        {"127.0.0.2", "203.0.113.7:5555", "127.0.0.2"},
        {"127.0.0.2", "203.0.113.7, garbage, 10.0.0.1", "10.0.0.1"},
        {"127.0.0.2", "10.0.0.1", "10.0.0.1"},
        // Anyone else's header is ignored.
        {"127.0.0.3", "203.0.113.7", "127.0.0.3"},
        {"203.0.113.7", "127.0.0.2", "203.0.113.7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proxies.clientOf(c.peer, c.forwardedFor), c.client) << c.peer << " / " << c.forwardedFor;
    EXPECT_EQ(TrustedProxies().clientOf("127.0.0.2", "203.0.113.7"), "127.0.0.2");
}

TEST(TrustedProxies, AreNamedByAddressOnTheCommandLine) {
    bool help = false;
    const ServerConfig c = parseCommandLine({"--trusted-proxy", "127.0.0.2", "--trusted-proxy", "::1"}, help);
    EXPECT_EQ(c.trustedProxies, (std::vector<std::string>{"127.0.0.2", "::1"}));
    EXPECT_THROW(parseCommandLine({"--trusted-proxy", "balancer.local"}, help), UsageError);
    EXPECT_THROW(parseCommandLine({"--trusted-proxy", "10.0.0.0/8"}, help), UsageError);
}

// A balancer carries every client over a few connections: its connections
// are held to the server's limit alone, while each request counts against
// the limit of the client its proxy names. A client writing the header
// itself gains nothing.
class BehindAProxy : public ::testing::Test {
protected:
    static constexpr const char* kProxy = "127.0.0.2";
    static void SetUpTestSuite() {
        db = new test::ScratchDatabase;
        db->run("create table t (id integer)");
    }
    static void TearDownTestSuite() { delete db; }

    void SetUp() override {
        ServerConfig c;
        c.port = 0;
        c.embedded = true;
        c.threads = 2;
        c.maxConnections = 20;
        c.maxConnectionsPerClient = 2;
        c.keepAliveTimeout = std::chrono::seconds(60);
        c.trustedProxies = {kProxy};
        server = std::make_unique<WebServer>(c, &log);
        port = server->start();
    }
    static std::string body() {
        return remote::formEncode(
            {{"z", "false"}, {"db", db->path()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", "select id from t"}});
    }
    static std::string request(const std::string& forwardedFor) {
        return test::formPost11("/iqnvwebserver.dll/sql", body(), "X-Forwarded-For: " + forwardedFor + "\r\n");
    }
    // Whole headers and half the body: the connection stays in its request.
    static std::string stuckRequest(const std::string& forwardedFor) {
        const std::string r = request(forwardedFor);
        return r.substr(0, r.size() - body().size() / 2);
    }
    void waitForBusy(std::size_t n) const {
        for (int i = 0; i < 500 && server->busyConnections() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(server->busyConnections(), n);
    }

    static test::ScratchDatabase* db;
    std::ostringstream log;
    std::unique_ptr<WebServer> server;
    int port = 0;
};

test::ScratchDatabase* BehindAProxy::db = nullptr;

TEST_F(BehindAProxy, EachClientHasItsOwnLimitThroughTheProxy) {
    // More idle connections from the proxy than a client may hold.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(std::make_unique<RawConnection>(port, kProxy));
    RawConnection a(port, kProxy), b(port, kProxy);
    ASSERT_TRUE(a.send(stuckRequest("203.0.113.7")));
    ASSERT_TRUE(b.send(stuckRequest("203.0.113.7")));
    waitForBusy(2);

    ASSERT_TRUE(idle[0]->send(request("203.0.113.7")));
    const std::string refused = idle[0]->receiveReply(10000);
    EXPECT_EQ(statusOf(refused), 503) << refused;
    EXPECT_NE(remote::extractServerMessage(test::bodyOf(refused)).find("cliente 203.0.113.7"), std::string::npos)
        << refused;

    ASSERT_TRUE(idle[1]->send(request("198.51.100.9")));
    EXPECT_EQ(statusOf(idle[1]->receiveReply(10000)), 200);
    // Its place is free again once answered.
    ASSERT_TRUE(idle[1]->send(request("203.0.113.8")));
    EXPECT_EQ(statusOf(idle[1]->receiveReply(10000)), 200);
    EXPECT_NE(log.str().find("198.51.100.9 via=127.0.0.2 POST"), std::string::npos) << log.str();
}

TEST_F(BehindAProxy, AClientNamingAnotherAddressKeepsItsOwnLimit) {
    RawConnection a(port, "127.0.0.3"), b(port, "127.0.0.3");
    ASSERT_TRUE(a.send(stuckRequest("203.0.113.1")));
    ASSERT_TRUE(b.send(stuckRequest("203.0.113.2")));
    waitForBusy(2);
    RawConnection c(port, "127.0.0.3");
    // Refused as it connects: the request may not even go out.
    (void)c.send(request("203.0.113.3"));
    EXPECT_EQ(statusOf(c.receiveReply(10000)), 503);
    // Served, under its own address in the log.
    RawConnection d(port, "127.0.0.4");
    ASSERT_TRUE(d.send(request("203.0.113.4")));
    EXPECT_EQ(statusOf(d.receiveReply(10000)), 200);
    EXPECT_NE(log.str().find("127.0.0.4 POST"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("203.0.113.4"), std::string::npos) << log.str();
}

} // namespace
} // namespace kestros::webserver

#include "tests/webserver/RawHttp.h"

#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "support/ScratchDatabase.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace kestros::webserver {
namespace {

using test::bodyOf;
using test::RawConnection;
using test::statusOf;

const std::string kPath = "/iqnvwebserver.dll/sql";

// Clients that send slowly, or open connections and send nothing, must not
// keep anyone else from being served. The limits are small here so the test
// reaches them quickly.
class MisbehavingClients : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new test::ScratchDatabase;
        db->run("create table t (id integer)");
        db->run("insert into t values (42)");
    }
    static void TearDownTestSuite() { delete db; }

    void startServer(std::size_t maxConnections, std::chrono::seconds requestTimeout) {
        ServerConfig c;
        c.port = 0;
        c.embedded = true;
        c.threads = 2;
        c.maxConnections = maxConnections;
        c.requestTimeout = requestTimeout;
        c.keepAliveTimeout = std::chrono::seconds(60);
        server = std::make_unique<WebServer>(c, &log);
        port = server->start();
    }
    static std::string queryBody() {
        return remote::formEncode(
            {{"z", "false"}, {"db", db->path()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", "select id from t"}});
    }
    // A well-behaved client's whole exchange; its reply's status.
    int wellBehavedRequest() const {
        return statusOf(test::rawExchange(port, test::formPost(kPath, queryBody()), 30000));
    }
    // A request whose headers went out whole but whose body stops half-way.
    static std::string headersAndHalfABody() {
        const std::string b = queryBody();
        return test::formPost(kPath, b).substr(0, test::formPost(kPath, b).size() - b.size() / 2);
    }

    static test::ScratchDatabase* db;
    std::ostringstream log;
    std::unique_ptr<WebServer> server;
    int port = 0;
};

test::ScratchDatabase* MisbehavingClients::db = nullptr;

TEST_F(MisbehavingClients, HundredsOfIdleConnectionsMakeRoomForAClientWithARequest) {
    startServer(50, std::chrono::seconds(30));
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 300; ++i)
        idle.push_back(std::make_unique<RawConnection>(port));
    EXPECT_EQ(wellBehavedRequest(), 200);
    EXPECT_LE(server->openConnections(), 50u);
    EXPECT_GT(server->connectionsClosedToMakeRoom(), 0u);
    // The idle connections the server closed see their end.
    std::size_t closed = 0;
    for (auto& c : idle)
        closed += c->receive(0).closed ? 1 : 0;
    for (int i = 0; i < 100 && closed < 250; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        closed = 0;
        for (auto& c : idle)
            closed += c->receive(0).closed ? 1 : 0;
    }
    EXPECT_GE(closed, 250u);
}

// A body that trickles in never holds a connection past the request timeout;
// its client is told why, and others are served meanwhile.
TEST_F(MisbehavingClients, ABodySentTooSlowlyGets408WhileOthersAreServed) {
    startServer(50, std::chrono::seconds(2));
    RawConnection slow(port);
    ASSERT_TRUE(slow.send(headersAndHalfABody()));
    EXPECT_EQ(wellBehavedRequest(), 200);
    std::string reply;
    for (int i = 0; i < 50 && reply.empty(); ++i) {
        slow.send("a"); // a byte now and then: never silent, never done
        reply = slow.receive(100).bytes;
    }
    EXPECT_EQ(statusOf(reply), 408) << reply;
    EXPECT_NE(remote::extractServerMessage(bodyOf(reply)).find("não chegou inteiro"), std::string::npos) << reply;
}

TEST_F(MisbehavingClients, HeadersSentTooSlowlyEndTheConnectionAtTheRequestTimeout) {
    startServer(50, std::chrono::seconds(2));
    RawConnection slow(port);
    ASSERT_TRUE(slow.send("POST " + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: "));
    EXPECT_EQ(wellBehavedRequest(), 200);
    bool closed = false;
    for (int i = 0; i < 50 && !closed; ++i) {
        slow.send("a");
        closed = slow.receive(100).closed;
    }
    EXPECT_TRUE(closed);
}

// Room is made only from idle connections: when every one is in the middle of
// a request the newcomer is refused at once, with a page that says why,
// instead of waiting in a queue.
TEST_F(MisbehavingClients, WhenEveryConnectionIsBusyANewOneGets503AtOnce) {
    startServer(2, std::chrono::seconds(30));
    RawConnection a(port), b(port);
    ASSERT_TRUE(a.send(headersAndHalfABody()));
    ASSERT_TRUE(b.send(headersAndHalfABody()));
    // Both are busy once the server has read their first bytes.
    for (int i = 0; i < 500 && server->busyConnections() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server->busyConnections(), 2u);
    const std::string refused = test::rawExchange(port, test::formPost(kPath, queryBody()), 5000);
    EXPECT_EQ(statusOf(refused), 503) << refused;
    EXPECT_NE(remote::extractServerMessage(bodyOf(refused)).find("limite de 2 conexões"), std::string::npos)
        << refused;
    EXPECT_NE(log.str().find("O servidor não aceitou a conexão"), std::string::npos) << log.str();
}

} // namespace
} // namespace kestros::webserver

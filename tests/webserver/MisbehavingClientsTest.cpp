#include "tests/webserver/RawHttp.h"

#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "support/ScratchDatabase.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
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
    // A reply of some 20 MB, far beyond what the sockets between server and
    // client hold, so that a client which stops reading stalls its writer.
    static std::string largeQueryBody() {
        return remote::formEncode({{"z", "false"}, {"db", db->path()}, {"u", "SYSDBA"}, {"p", "x"},
                                   {"q", "select cast(rpad('x', 200, 'x') as varchar(200)) from rdb$types a, "
                                         "rdb$types b"}});
    }
    static void TearDownTestSuite() { delete db; }

    // `more` changes further settings before the server starts.
    void startServer(std::size_t maxConnections, std::chrono::seconds requestTimeout,
                     const std::function<void(ServerConfig&)>& more = {}) {
        ServerConfig c;
        c.port = 0;
        c.embedded = true;
        c.threads = 2;
        c.maxConnections = maxConnections;
        // These are about the server's limit; every client here is on one address.
        c.maxConnectionsPerClient = maxConnections;
        c.requestTimeout = requestTimeout;
        c.keepAliveTimeout = std::chrono::seconds(60);
        if (more)
            more(c);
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

// One address opening connection after connection and trickling their heads
// (a byte now and then, never the end) takes no place from anyone: it holds
// at most its own share of the connections, the newest pushing out its
// oldest, and a client at another address - or at the same one - that sends
// a whole request is served.
TEST_F(MisbehavingClients, SlowHeadsFromOneAddressNeverKeepAnotherClientOut) {
    startServer(50, std::chrono::seconds(30), [](ServerConfig& c) { c.maxConnectionsPerClient = 12; });
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 60; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
        ASSERT_TRUE(slow.back()->send("POST " + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: "));
    }
    EXPECT_EQ(wellBehavedRequest(), 200);
    RawConnection sameAddress(port, "127.0.0.2");
    ASSERT_TRUE(sameAddress.send(test::formPost(kPath, queryBody())));
    EXPECT_EQ(statusOf(sameAddress.receiveReply(30000)), 200);
    EXPECT_LE(server->openConnections(), 13u);
    EXPECT_GE(server->connectionsClosedToMakeRoom(), 48u);
}

// A head gets a deadline of its own, far shorter than a whole request's.
TEST_F(MisbehavingClients, AHeadThatComesTooSlowlyIsCutOffAtItsOwnDeadline) {
    startServer(50, std::chrono::seconds(600), [](ServerConfig& c) { c.headerTimeout = std::chrono::seconds(1); });
    RawConnection slow(port);
    ASSERT_TRUE(slow.send("POST " + kPath + " HTTP/1.0\r\nX-Lento: "));
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        slow.send("a");
        closed = slow.receive(100).closed;
    }
    EXPECT_TRUE(closed);
}

// Clients that stop reading large replies each hold a request's place only
// while they take bytes: two places, four stalled readers, and a small
// request is still answered while they hang on.
TEST_F(MisbehavingClients, ReadersThatStallLeaveTheRequestPlacesToOthers) {
    startServer(50, std::chrono::seconds(30), [](ServerConfig& c) {
        c.threads = 2;
        c.writeTimeout = std::chrono::seconds(600);
    });
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(stalled.back()->send(test::formPost(kPath, largeQueryBody())));
        // The head of the reply shows the stream has started, with its slot.
        EXPECT_NE(stalled.back()->receiveAtLeast(1, 30000).find("200 OK"), std::string::npos);
    }
    EXPECT_EQ(wellBehavedRequest(), 200);
    // The stalled four still hang on; the small request's connection ends
    // just after its client has the reply.
    for (int i = 0; i < 500 && server->busyConnections() > 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server->busyConnections(), 4u);
}

struct FramingCase {
    const char* name;
    std::string request; // all the client sends; the server must answer without waiting for more
    int status;
    const char* message; // part of the error page's message
};

void PrintTo(const FramingCase& c, std::ostream* out) { *out << c.name; }

class RefusedAtOnce : public MisbehavingClients, public ::testing::WithParamInterface<FramingCase> {};

// Requests whose framing is wrong, or whose head alone says they cannot be
// taken, are answered at once - not after the request timeout, and not after
// reading a body the server is going to refuse - and the connection ends.
TEST_P(RefusedAtOnce, WithTheErrorPageAndTheConnectionEnds) {
    startServer(50, std::chrono::seconds(600), [](ServerConfig& c) { c.maxBodyBytes = 1000; });
    RawConnection client(port);
    ASSERT_TRUE(client.send(GetParam().request));
    const RawConnection::Received got = client.receive(5000);
    EXPECT_EQ(statusOf(got.bytes), GetParam().status) << got.bytes;
    EXPECT_NE(remote::extractServerMessage(bodyOf(got.bytes)).find(GetParam().message), std::string::npos)
        << got.bytes;
    EXPECT_TRUE(got.closed || client.receive(3000).closed);
    // And others are served as ever.
    EXPECT_EQ(wellBehavedRequest(), 200);
}

const std::string kHead = "POST " + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Framing, RefusedAtOnce,
    ::testing::Values(
        FramingCase{"BadChunkSize", kHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400, "hexadecimal"},
        FramingCase{"ChunkDataTooLong", kHead + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n", 400,
                    "não terminam em CRLF"},
        FramingCase{"ChunksPastTheLimit", kHead + "Transfer-Encoding: chunked\r\n\r\n3e9\r\n", 413, "maior"},
        FramingCase{"NegativeLength", kHead + "Content-Length: -1\r\n\r\n", 400, "Content-Length"},
        FramingCase{"OverlongLength", kHead + "Content-Length: 99999999999999999999\r\n\r\n", 400,
                    "Content-Length"},
        FramingCase{"TwoLengths", kHead + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", 400,
                    "mais de um Content-Length"},
        FramingCase{"LargeBodyAnnounced", kHead + "Content-Length: 104857600\r\n\r\n", 413,
                    "104857600 bytes"},
        FramingCase{"LengthAndChunked",
                    kHead + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
                    "Content-Length e Transfer-Encoding"},
        FramingCase{"OtherCoding", kHead + "Transfer-Encoding: gzip, chunked\r\n\r\n", 400, "chunked"},
        FramingCase{"ChunkedInHttp10",
                    "POST " + kPath + " HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
                    "HTTP/1.0"},
        FramingCase{"BlankBeforeColon", kHead + "Content-Length : 5\r\n\r\nhello", 400, "nome, dois-pontos"},
        FramingCase{"FoldedLine", kHead + "X-A: b\r\n c\r\nContent-Length: 1\r\n\r\nx", 400, "dobrada"},
        FramingCase{"BareLineFeed", kHead + "Content-Length: 1\n\r\nx", 400, "CRLF"},
        FramingCase{"LongUrl", "POST /" + std::string(100 * 1024, 'a'), 414, "8192 bytes"},
        FramingCase{"LongHeaderLine", kHead + "X-Longo: " + std::string(9000, 'a'), 431, "8192 bytes"}),
    [](const ::testing::TestParamInfo<FramingCase>& param) { return std::string(param.param.name); });

// A chunked body (with an extension and a trailer) is taken whole, a request
// that follows on the same connection as well, and a client that waits for
// "100 Continue" before its body gets it.
TEST_F(MisbehavingClients, ChunkedBodiesAreServedAndTheConnectionGoesOn) {
    startServer(50, std::chrono::seconds(30));
    const std::string body = queryBody();
    const std::string chunked = kHead + "Transfer-Encoding: chunked\r\n\r\n" + "a;x=1\r\n" + body.substr(0, 10) +
                                "\r\n" + [&] {
                                    char size[16];
                                    std::snprintf(size, sizeof size, "%zx", body.size() - 10);
                                    return std::string(size);
                                }() + "\r\n" + body.substr(10) + "\r\n0\r\nX-Rodape: 1\r\n\r\n";
    RawConnection client(port);
    ASSERT_TRUE(client.send(chunked + test::formPost11(kPath, body)));
    for (int i = 0; i < 2; ++i) {
        const std::string reply = client.receiveReply(30000);
        EXPECT_EQ(statusOf(reply), 200) << reply;
        EXPECT_EQ(bodyOf(reply).find("QNV.Net"), std::string::npos) << reply;
    }

    RawConnection waiting(port);
    ASSERT_TRUE(waiting.send(kHead + "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_NE(waiting.receiveAtLeast(1, 5000).find("100 Continue"), std::string::npos);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    ASSERT_TRUE(waiting.send(std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n"));
    EXPECT_EQ(statusOf(waiting.receiveReply(30000)), 200);
}

} // namespace
} // namespace kestros::webserver

#include "tests/webserver/RawHttp.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/ReplyReader.h"
#include "support/ScratchDatabase.h"
#include "webserver/WebServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kestros::webserver {
namespace {

using test::parseReply;
using test::RawConnection;

constexpr std::size_t kRows = 10000; // past the first batch, so the reply is streamed

// A streamed reply has no length when its headers go out. An HTTP/1.1 client
// gets it chunked and keeps its connection; an HTTP/1.0 client reads it to the
// connection's end, which must then really come. The keep-alive timeout is
// long here, so a connection the server held open would show as a client
// waiting for an end that does not come.
class StreamedReplies11 : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        db = new test::ScratchDatabase;
        db->run("create table muitos (id integer, texto varchar(30))");
        db->run("execute block as declare i int = 1; begin while (i <= " + std::to_string(kRows) +
                ") do begin insert into muitos values (:i, 'linha ' || :i); i = i + 1; end end");
    }
    static void TearDownTestSuite() { delete db; }

    void SetUp() override {
        ServerConfig c;
        c.port = 0;
        c.embedded = true;
        c.keepAliveTimeout = std::chrono::seconds(120);
        server = std::make_unique<WebServer>(c, nullptr);
        port = server->start();
    }

    static std::string body(const std::string& sql, bool compressed) {
        return remote::formEncode({{"z", compressed ? "true" : "false"},
                                   {"db", db->path()},
                                   {"u", "SYSDBA"},
                                   {"p", "x"},
                                   {"q", sql}});
    }
    // The rows of a reply body, as the module reads them.
    static std::size_t rowsIn(const std::string& replyBody, bool compressed) {
        remote::ReplyReader reader(compressed, true);
        reader.feed(replyBody);
        const remote::ReplyOutcome out = reader.finish();
        EXPECT_EQ(out.kind, remote::ReplyOutcome::Kind::Rows) << out.message;
        return out.rows.rowCount;
    }

    static test::ScratchDatabase* db;
    std::unique_ptr<WebServer> server;
    int port = 0;
};

test::ScratchDatabase* StreamedReplies11::db = nullptr;

const std::string kPath = "/iqnvwebserver.dll/sql";
const std::string kAll = "select * from muitos";
const std::string kOne = "select id from muitos where id = 7";

TEST_P(StreamedReplies11, AKeepAliveClientReusesItsConnectionAfterALargeReply) {
    const bool z = GetParam();
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(60, 0);
    const httplib::Result large = client.Post(kPath.c_str(), body(kAll, z), "application/x-www-form-urlencoded");
    ASSERT_TRUE(large) << httplib::to_string(large.error());
    EXPECT_EQ(large->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_FALSE(large->has_header("Connection"));
    EXPECT_EQ(rowsIn(large->body, z), kRows);

    const httplib::Result small = client.Post(kPath.c_str(), body(kOne, z), "application/x-www-form-urlencoded");
    ASSERT_TRUE(small) << httplib::to_string(small.error());
    EXPECT_EQ(rowsIn(small->body, z), 1u);
    EXPECT_EQ(server->connectionsAccepted(), 1u);
}

TEST_P(StreamedReplies11, RequestsOnOneConnectionGetTheirRepliesInTurn) {
    const bool z = GetParam();
    RawConnection c(port);
    // Both at once: the second waits in the connection while the first streams.
    ASSERT_TRUE(c.send(test::formPost11(kPath, body(kAll, z)) + test::formPost11(kPath, body(kOne, z))));
    const auto first = parseReply(c.receiveReply(60000));
    ASSERT_TRUE(first);
    EXPECT_EQ(rowsIn(first->body, z), kRows);
    const auto second = parseReply(c.receiveReply(60000));
    ASSERT_TRUE(second);
    EXPECT_EQ(rowsIn(second->body, z), 1u);
}

TEST_P(StreamedReplies11, AClientThatSaysCloseSeesTheConnectionEndAfterTheBody) {
    const bool z = GetParam();
    RawConnection c(port);
    ASSERT_TRUE(c.send(test::formPost11(kPath, body(kAll, z), "Connection: close\r\n")));
    const RawConnection::Received r = c.receive(60000);
    EXPECT_TRUE(r.closed);
    const auto reply = parseReply(r.bytes);
    ASSERT_TRUE(reply);
    EXPECT_EQ(rowsIn(reply->body, z), kRows);
}

// The module speaks HTTP/1.0: its replies stay as they were, ended by the
// connection's end - also when the client asked to keep the connection, since
// without a length nothing else could end the body.
TEST_P(StreamedReplies11, AnHttp10ClientGetsTheBodyUntilTheConnectionEnds) {
    const bool z = GetParam();
    for (const char* extra : {"", "Connection: Keep-Alive\r\n"}) {
        RawConnection c(port);
        std::string request = test::formPost(kPath, body(kAll, z));
        request.insert(request.find("\r\n") + 2, extra);
        ASSERT_TRUE(c.send(request));
        const RawConnection::Received r = c.receive(60000);
        EXPECT_TRUE(r.closed) << extra;
        const std::size_t headEnd = r.bytes.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos);
        const std::string head = r.bytes.substr(0, headEnd);
        EXPECT_NE(head.find("Connection: close"), std::string::npos) << head;
        EXPECT_EQ(head.find("chunked"), std::string::npos) << head;
        EXPECT_EQ(head.find("Content-Length"), std::string::npos) << head;
        EXPECT_EQ(rowsIn(r.bytes.substr(headEnd + 4), z), kRows) << extra;
    }
}

// A client that leaves in the middle of a chunked reply frees its attachment
// as one reading to the connection's end does.
TEST_P(StreamedReplies11, AKeepAliveClientThatLeavesHalfWayFreesTheAttachment) {
    const std::string endless = "select first 3000000 a.rdb$field_name, b.rdb$field_name, c.rdb$field_name "
                                "from rdb$fields a, rdb$fields b, rdb$fields c";
    {
        RawConnection c(port);
        ASSERT_TRUE(c.send(test::formPost11(kPath, body(endless, GetParam()))));
        const std::string start = c.receiveAtLeast(64 * 1024, 30000);
        ASSERT_NE(start.find("Transfer-Encoding: chunked"), std::string::npos) << start.substr(0, 300);
    }
    for (int i = 0; i < 3000 && server->idleAttachments() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server->idleAttachments(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Exchanges, StreamedReplies11, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Compressed" : "Plain"; });

} // namespace
} // namespace kestros::webserver

#include "tests/webserver/RawHttp.h"

#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "data/tavik/TQNVAppDataSet.h"
#include "support/ScratchDatabase.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace kestros::webserver {
namespace {

using test::bodyOf;
using test::formPost;
using test::rawExchange;
using test::statusOf;

// Requests the server refuses before any database is involved.
class Refusals : public ::testing::Test {
protected:
    void SetUp() override {
        ServerConfig c;
        c.port = 0;
        c.maxBodyBytes = 1000;
        c.threads = 2;
        server = std::make_unique<WebServer>(c, &log);
        port = server->start();
    }
    std::string sqlBody(const std::string& db = "localhost:/nowhere.fdb") {
        return remote::formEncode({{"z", "false"}, {"db", db}, {"u", "SYSDBA"}, {"p", "x"}, {"q", "select 1"}});
    }

    std::ostringstream log;
    std::unique_ptr<WebServer> server;
    int port = 0;
};

struct RefusalCase {
    const char* what;
    std::function<std::string(const std::string& validBody)> request;
    int status;
    const char* message; // part of the error page's message
};

class RefusedRequests : public Refusals, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedRequests, GetTheErrorPageWithA4xxStatus) {
    const RefusalCase& c = GetParam();
    const std::string reply = rawExchange(port, c.request(sqlBody()));
    EXPECT_EQ(statusOf(reply), c.status) << c.what << "\n" << reply;
    const std::string body = bodyOf(reply);
    EXPECT_TRUE(remote::isErrorPage(body)) << c.what << "\n" << reply;
    EXPECT_NE(remote::extractServerMessage(body).find(c.message), std::string::npos) << c.what << "\n" << body;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedRequests,
    ::testing::Values(
        RefusalCase{"GET", [](auto&) { return std::string("GET /iqnvwebserver.dll/sql HTTP/1.0\r\n\r\n"); }, 405,
                    "só aceita pedidos POST"},
        RefusalCase{"other path", [](auto& b) { return formPost("/other.dll/sql", b); }, 404, "nada em /other.dll/sql"},
        RefusalCase{"too large", [](auto&) { return formPost("/iqnvwebserver.dll/sql", "q=" + std::string(2000, 'a')); },
                    413, "maior do que"},
        RefusalCase{"bad escape", [](auto& b) { return formPost("/iqnvwebserver.dll/sql", b + "x=%G1&"); }, 400,
                    "dois dígitos hexadecimais"},
        RefusalCase{"no statement",
                    [](auto&) { return formPost("/iqnvwebserver.dll/sql", "z=false&db=h:x&u=A&p=&"); }, 400,
                    "falta o campo de formulário \"q\""},
        RefusalCase{"no user", [](auto&) { return formPost("/iqnvwebserver.dll/login", "db=h:x&p=&"); }, 400,
                    "falta o campo de formulário \"u\""},
        RefusalCase{"field twice", [](auto& b) { return formPost("/iqnvwebserver.dll/sql", b + "u=B&"); }, 400,
                    "veio duas vezes"},
        RefusalCase{"bad z",
                    [](auto&) { return formPost("/iqnvwebserver.dll/sql", "z=yes&db=h:x&u=A&p=&q=select+1&"); }, 400,
                    "\"z\""},
        RefusalCase{"compressed body",
                    [](auto& b) {
                        return "POST /iqnvwebserver.dll/sql HTTP/1.0\r\nContent-Encoding: gzip\r\nContent-Length: " +
                               std::to_string(b.size()) + "\r\n\r\n" + b;
                    },
                    415, "não pode vir compactado"},
        RefusalCase{"no HTTP at all", [](auto&) { return std::string("hello there\r\n\r\n"); }, 400, "recusado"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return "request" + std::to_string(param.index); });

// The module shows a 200 error page to its user; this one says why.
TEST_F(Refusals, ADatabaseFileWithoutAServerIsRefusedUnlessEmbeddedAccessWasAskedFor) {
    for (const char* path : {"/iqnvwebserver.dll/sql", "/iqnvwebserver.dll/login"}) {
        const std::string reply = rawExchange(port, formPost(path, sqlBody("/tmp/some.fdb")));
        EXPECT_EQ(statusOf(reply), 200);
        EXPECT_NE(remote::extractServerMessage(bodyOf(reply)).find("só abre bancos por um servidor Firebird"), std::string::npos)
            << reply;
    }
}

// A listener of the test's own on another loopback address, standing in for
// a host the server must not be made to reach: it counts who connects, and
// closes each connection at once.
class Bystander {
public:
    Bystander() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(0x7f000002); // 127.0.0.2
        socklen_t len = sizeof a;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no listener on 127.0.0.2");
        port_ = ntohs(a.sin_port);
        taker_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                pollfd p{socket_, POLLIN, 0};
                if (::poll(&p, 1, 20) == 1) {
                    const int c = ::accept(socket_, nullptr, nullptr);
                    if (c >= 0) {
                        // Counted before the close: the close ends the server's
                        // attempt, and its reply may reach the test at once.
                        ++accepted_;
                        ::close(c);
                    }
                }
            }
        });
    }
    ~Bystander() {
        taker_.request_stop();
        taker_.join();
        ::close(socket_);
    }
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;

    std::string database() const { return "127.0.0.2/" + std::to_string(port_) + ":/srv/x.fdb"; }
    int connections() const { return accepted_; }

private:
    int socket_;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::jthread taker_;
};

// "db" names the host and port the server connects to for the client; only
// the database servers the operator allows are ever reached.
TEST(DatabaseHostAllowList, AHostNotAllowedGetsTheErrorPageAndNoConnection) {
    Bystander elsewhere;
    const std::string body = remote::formEncode(
        {{"z", "false"}, {"db", elsewhere.database()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", "select 1 from rdb$database"}});
    {
        ServerConfig c;
        c.port = 0;
        WebServer server(c, nullptr);
        const int port = server.start();
        for (const char* path : {"/iqnvwebserver.dll/sql", "/iqnvwebserver.dll/login"}) {
            const std::string reply = rawExchange(port, formPost(path, body));
            EXPECT_EQ(statusOf(reply), 200) << reply;
            EXPECT_NE(remote::extractServerMessage(bodyOf(reply)).find("não abre bancos no servidor \"127.0.0.2\""),
                      std::string::npos)
                << reply;
        }
    }
    EXPECT_EQ(elsewhere.connections(), 0);

    ServerConfig allowing;
    allowing.port = 0;
    allowing.allowedDatabaseHosts = {"127.0.0.2"};
    WebServer server(allowing, nullptr);
    const int port = server.start();
    rawExchange(port, formPost("/iqnvwebserver.dll/login", body));
    EXPECT_GE(elsewhere.connections(), 1) << "the client library may try once more after the close";
}

TEST_F(Refusals, TheLogNamesUserAndOutcomeButNeverThePasswordOrStatement) {
    const std::string body = remote::formEncode(
        {{"z", "false"}, {"db", "/tmp/x.fdb"}, {"u", "MARIA"}, {"p", "Segredo-91"}, {"q", "select 'sigiloso'"}});
    rawExchange(port, formPost("/iqnvwebserver.dll/sql", body));
    server->stop();
    const std::string text = log.str();
    EXPECT_NE(text.find("user=MARIA"), std::string::npos) << text;
    EXPECT_NE(text.find("recusado"), std::string::npos) << text;
    EXPECT_EQ(text.find("Segredo"), std::string::npos) << text;
    EXPECT_EQ(text.find("sigiloso"), std::string::npos) << text;
}

TEST(ServerModuleName, IsTheOnePathSegmentConfigured) {
    ServerConfig c;
    c.port = 0;
    c.moduleName = "qnvwebserver.exe";
    WebServer server(c, nullptr);
    const int port = server.start();
    const std::string body = remote::formEncode({{"db", "/tmp/x.fdb"}, {"u", "A"}, {"p", ""}});
    EXPECT_EQ(statusOf(rawExchange(port, formPost("/qnvwebserver.exe/login", body))), 200);
    EXPECT_EQ(statusOf(rawExchange(port, formPost("/iqnvwebserver.dll/login", body))), 404);
}

// With --embedded the server opens files itself - and Firebird then takes any
// password, which is why that mode stays on loopback.
TEST(EmbeddedServer, OpensDatabaseFilesInProcessAndChecksNoPassword) {
    test::ScratchDatabase db;
    db.run("create table t (id integer, nome varchar(20))");
    db.run("insert into t values (1, 'Ação')");
    ServerConfig c;
    c.port = 0;
    c.embedded = true;
    WebServer server(c, nullptr);
    const int port = server.start();

    TQNVAppDataSet ds;
    ds.settings().url = "http://127.0.0.1:" + std::to_string(port);
    ds.settings().dataBaseName = db.path();
    ds.settings().user = "SYSDBA";
    ds.settings().password = "not-checked";
    ds.remoteStatement("select * from t", false);
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Ação");

    c.listen = "0.0.0.0";
    EXPECT_THROW(WebServer(c, nullptr), ConfigError);
}

// A client that hangs up in the middle of a large result must stop the fetch
// (not leave it running to the end for nobody) and give the attachment back.
TEST(StreamedReplies, AClientThatLeavesHalfWayStopsTheFetchAndFreesTheAttachment) {
    test::ScratchDatabase db;
    ServerConfig c;
    c.port = 0;
    c.embedded = true;
    std::ostringstream log;
    WebServer server(c, &log);
    const int port = server.start();

    const std::string endless = "select first 3000000 a.rdb$field_name, b.rdb$field_name, c.rdb$field_name "
                                "from rdb$fields a, rdb$fields b, rdb$fields c";
    const std::string body =
        remote::formEncode({{"z", "false"}, {"db", db.path()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", endless}});
    const std::string start = rawExchange(port, formPost("/iqnvwebserver.dll/sql", body), 5000, 256 * 1024);
    ASSERT_EQ(statusOf(start), 200) << start.substr(0, 200);
    EXPECT_TRUE(bodyOf(start).starts_with("KSRP"));
    // The length is not known up front: the body ends where the connection does.
    EXPECT_NE(start.find("Connection: close\r\n"), std::string::npos) << start.substr(0, start.find("\r\n\r\n"));

    // The attachment is back once the stream is dropped, and the log line was
    // written before that.
    for (int i = 0; i < 3000 && server.idleAttachments() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.idleAttachments(), 1u);
    EXPECT_NE(log.str().find("select, cliente saiu depois de"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("rows=3000000"), std::string::npos) << log.str();

    TQNVAppDataSet ds;
    ds.settings().url = "http://127.0.0.1:" + std::to_string(port);
    ds.settings().dataBaseName = db.path();
    ds.settings().user = "SYSDBA";
    ds.settings().password = "x";
    ds.remoteStatement("select count(*) from rdb$database", false);
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(server.attachmentsMade(), 1u);
}

} // namespace
} // namespace kestros::webserver

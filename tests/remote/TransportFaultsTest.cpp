// How the module's exchanges fail when the network or the web server does:
// each fault, made real on loopback (nothing listening, a relay that drops,
// stalls or cuts, a full accept queue, a real proxy that refuses), must end in
// an HttpError or ReplyError of the right kind with a Portuguese message that
// names the setting to look at, within the configured time, with nothing loaded.

#include "support/FaultRelay.h"
#include "support/HostEnvironment.h"
#include "support/LoopbackPort.h"
#include "support/MessageRecorder.h"
#include "tests/packet/StreamOf.h"
#include "tests/packet/ZlibOf.h"
#include "tests/remote/RecordingServer.h"
#include "tests/remote/SampleTable.h"
#include "tests/remote/TinyProxy.h"

#include "data/packet/ResultPacket.h"
#include "data/remote/RemoteErrors.h"
#include "data/tavik/TQNVAppDataSet.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace kestros {
namespace {

using remote::HttpError;
using test::FaultRelay;
using test::RecordingServer;
using test::TinyProxy;

constexpr int kRows = 20000; // several blocks of the streamed form

std::string streamedReply() {
    // What qnv-webserver sends for a large result: no length, the body ends
    // when the connection does.
    return "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
           test::streamOf(test::sampleTable(kRows), {2000, 8000, 10000});
}

// A listener whose accept queue is full: the kernel drops further SYNs, so a
// new connection neither succeeds nor fails until the client gives up, as with
// a server behind a firewall that swallows packets.
class FullAcceptQueue {
public:
    FullAcceptQueue() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = test::loopbackAddress(0);
        socklen_t len = sizeof addr;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(c, F_SETFL, O_NONBLOCK);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(c);
        }
    }
    ~FullAcceptQueue() {
        for (const int c : fillers_)
            ::close(c);
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

struct World {
    RecordingServer server;
    FaultRelay relay{server.port()};
    std::optional<TinyProxy> proxy;
    std::optional<FullAcceptQueue> fullQueue;
};

struct FaultCase {
    const char* name;
    std::function<void(World&, TQNVAppDataSet&)> arrange;
    bool replyError;  // a ReplyError rather than an HttpError
    HttpError::Kind kind;
    std::vector<const char*> says;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class TransportFaults : public ::testing::TestWithParam<FaultCase> {};

void throughRelay(World& w, TQNVAppDataSet& ds) { ds.settings().url = w.relay.url(); }

void throughProxy(TQNVAppDataSet& ds, int port, std::string user = {}, std::string password = {}) {
    ds.settings().useProxy = true;
    ds.settings().proxyHost = "127.0.0.1";
    ds.settings().proxyPort = port;
    ds.settings().proxyUser = std::move(user);
    ds.settings().proxyPass = std::move(password);
}

TEST_P(TransportFaults, EndInAClearErrorWithNothingLoaded) {
    const FaultCase& c = GetParam();
    if (c.name == std::string_view("ProxyRefusesWrongCredentials") && !TinyProxy::available())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/install-deps.sh installs it)";
    World w;
    test::MessageRecorder messages;
    TQNVAppDataSet ds;
    ds.settings().transport.connectTimeout = std::chrono::seconds(1);
    ds.settings().transport.timeout = std::chrono::seconds(2);

    // A first exchange that works, so the failure has rows to throw away.
    w.server.respondWith(streamedReply());
    throughRelay(w, ds);
    ds.remoteStatement("select * from contas", false);
    ASSERT_TRUE(ds.isActive());
    ASSERT_EQ(ds.recordCount(), static_cast<std::size_t>(kRows));

    c.arrange(w, ds);
    std::string message;
    try {
        ds.remoteStatement("select * from contas", false);
        ADD_FAILURE() << "the exchange did not fail";
    } catch (const HttpError& e) {
        EXPECT_FALSE(c.replyError) << e.what();
        EXPECT_EQ(e.kind(), c.kind) << e.what();
        message = e.what();
    } catch (const remote::ReplyError& e) {
        EXPECT_TRUE(c.replyError) << e.what();
        message = e.what();
    }
    for (const char* text : c.says)
        EXPECT_NE(message.find(text), std::string::npos) << "missing «" << text << "» in: " << message;
    EXPECT_FALSE(ds.isActive()) << "rows of a failed exchange were kept";
    EXPECT_TRUE(messages.shown.empty()) << "the error is raised for the caller's handler, not shown here";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransportFaults,
    ::testing::Values(
        FaultCase{"NothingListens",
                  [](World& w, TQNVAppDataSet&) { w.relay.refuse(); },
                  false, HttpError::Kind::Unreachable,
                  {"Não foi possível conectar ao servidor de aplicação (http://127.0.0.1:", "/iqnvwebserver.dll/sql)",
                   "URLBase"}},
        FaultCase{"ClosedWithoutAnswer",
                  [](World& w, TQNVAppDataSet&) { w.relay.closeWithoutAnswer(); },
                  false, HttpError::Kind::Broken, {"fechou a conexão sem responder"}},
        FaultCase{"NeverAnswers",
                  [](World& w, TQNVAppDataSet&) { w.relay.stall(); },
                  false, HttpError::Kind::Timeout,
                  {"não terminou de responder em 2 segundos", "WebServerTimeout", "nada foi carregado"}},
        FaultCase{"NeverAcceptsTheConnection",
                  [](World& w, TQNVAppDataSet& ds) {
                      w.fullQueue.emplace();
                      ds.settings().url = "http://127.0.0.1:" + std::to_string(w.fullQueue->port());
                  },
                  false, HttpError::Kind::Timeout, {"não aceitou a conexão em 1 segundo", "WebServerConnectTimeout"}},
        FaultCase{"ReplyWithALengthCutShort",
                  [](World& w, TQNVAppDataSet&) {
                      w.server.respondWith(RecordingServer::reply(200, packet::encode(test::sampleTable(kRows))));
                      w.relay.cutReplyAfter(60000);
                  },
                  false, HttpError::Kind::Broken, {"caiu antes do fim da resposta", "nada foi carregado"}},
        FaultCase{"StreamedReplyCutShort",
                  [](World& w, TQNVAppDataSet&) { w.relay.cutReplyAfter(150000); },
                  true, HttpError::Kind::Broken,
                  {"parou antes do fim, depois de 2000 linhas", "Nada foi carregado"}},
        FaultCase{"StreamedReplyReset",
                  [](World& w, TQNVAppDataSet&) { w.relay.cutReplyAfter(150000, true); },
                  false, HttpError::Kind::Broken, {"caiu antes do fim da resposta"}},
        FaultCase{"CompressedReplyCutShort",
                  [](World& w, TQNVAppDataSet& ds) {
                      ds.settings().compressed = true;
                      const std::string z =
                          test::zlibOf(test::streamOf(test::sampleTable(kRows), {8000, 8000, 4000}), Z_BEST_SPEED);
                      w.server.respondWith("HTTP/1.0 200 OK\r\n\r\n" + z);
                      w.relay.cutReplyAfter(z.size() / 2);
                  },
                  true, HttpError::Kind::Broken, {"resposta compactada", "parou antes do fim", "Nada foi carregado"}},
        FaultCase{"ProxyNotListening",
                  [](World&, TQNVAppDataSet& ds) { throughProxy(ds, test::freeLoopbackPort()); },
                  false, HttpError::Kind::Unreachable, {"Não foi possível conectar ao proxy 127.0.0.1:", "ProxyPorta"}},
        FaultCase{"ProxyRefusesWrongCredentials",
                  [](World& w, TQNVAppDataSet& ds) {
                      w.proxy.emplace("alice", "s3cret");
                      throughProxy(ds, w.proxy->port(), "alice", "errada");
                  },
                  false, HttpError::Kind::Status, {"recusou o pedido", "ProxyUsuario", "ProxySenha"}}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// After a failure the same table and client work again at once: nothing of a
// broken exchange stays behind to spoil the next one.
TEST(TransportRecovery, TheNextExchangeAfterAFailureWorks) {
    World w;
    TQNVAppDataSet ds;
    ds.settings().transport.timeout = std::chrono::seconds(2);
    throughRelay(w, ds);
    w.server.respondWith(streamedReply());
    for (const auto& fault : std::vector<std::function<void()>>{[&] { w.relay.refuse(); },
                                                                [&] { w.relay.cutReplyAfter(100000); },
                                                                [&] { w.relay.stall(); }}) {
        fault();
        EXPECT_THROW(ds.remoteStatement("select * from contas", false), remote::RemoteError);
        w.relay.pass();
        ds.remoteStatement("select * from contas", false);
        ASSERT_TRUE(ds.isActive());
        EXPECT_EQ(ds.recordCount(), static_cast<std::size_t>(kRows));
    }
}

// The time limits come from the host's INI file through the connection, and
// a value that is not a positive number of seconds gives the default.
TEST(TransportSettingsFromIni, TimeLimitsReachTheQuery) {
    struct Case {
        const char* lines;
        long connect, total;
    };
    for (const Case& c : {Case{"", 15, 300}, Case{"WebServerConnectTimeout=3\r\nWebServerTimeout=0x3C\r\n", 3, 60},
                          Case{"WebServerConnectTimeout=0\r\nWebServerTimeout=-5\r\n", 15, 300},
                          Case{"WebServerConnectTimeout=dez\r\nWebServerTimeout=1e3\r\n", 15, 300}}) {
        test::HostEnvironment host;
        host.writeIni(std::string("WebServerActive=1\r\nURLBase=http://127.0.0.1:1\r\n") + c.lines);
        TTavikIBDatabase conn;
        conn.setConnected(true);
        const remote::TransportSettings& t = conn.tavikMultiTierProps().transport;
        EXPECT_EQ(t.connectTimeout.count(), c.connect) << c.lines;
        EXPECT_EQ(t.timeout.count(), c.total) << c.lines;
    }

    // And the whole road, with a server that never answers.
    World w;
    w.relay.stall();
    test::HostEnvironment host;
    host.writeIni("WebServerActive=1\r\nURLBase=" + w.relay.url() + "\r\nWebServerTimeout=1\r\n");
    TTavikIBDatabase conn;
    conn.setConnected(true);
    TTavikIBQuery q;
    q.setDatabase(&conn);
    q.setSQLText("select * from contas");
    try {
        q.open();
        ADD_FAILURE() << "a server that never answers was waited for past the limit";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Timeout);
        EXPECT_NE(std::string(e.what()).find("em 1 segundo (WebServerTimeout"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace kestros

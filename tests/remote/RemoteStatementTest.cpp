#include "support/MessageRecorder.h"
#include "tests/packet/ZlibOf.h"
#include "tests/remote/RecordingServer.h"
#include "tests/remote/SampleTable.h"

#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "data/remote/RemoteErrors.h"
#include "data/table/Errors.h"
#include "data/tavik/TQNVAppDataSet.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "data/ui/WaitIndicator.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <mutex>

namespace kestros {
namespace {

using test::RecordingServer;
using test::zlibOf;

// The valid reply used throughout. Encoding a loaded table again and comparing it with this text
// checks the whole table in one step.
const std::string kPacket = packet::encode(test::sampleTable());

class RemoteStatement : public ::testing::Test {
protected:
    // The password has a blank and an accented letter, so the body shows both codings at once: "pw
    // é" travels as pw+%E9.
    void SetUp() override {
        ds.settings().url = server.url() + "/base";
        ds.settings().dataBaseName = "C:\\DADOS.FDB";
        ds.settings().user = "ANA";
        ds.settings().password = "pw é";
    }
    // EXPECT is used because ASSERT macros work only in functions that return void. With no
    // request recorded, the empty Request makes the caller's checks fail instead of reading past
    // an empty vector.
    RecordingServer::Request only() {
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordingServer::Request{} : requests.back();
    }

    RecordingServer server;
    test::MessageRecorder messages;
    TQNVAppDataSet ds;
};

TEST_F(RemoteStatement, AQueryIsOneHttp10FormPostAndItsRowsAreLoaded) {
    server.respondWith(RecordingServer::reply(200, kPacket));
    ds.remoteStatement("select * from contas_bancarias", false);

    const auto r = only();
    EXPECT_EQ(r.requestLine, "POST /base/iqnvwebserver.dll/sql HTTP/1.0");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
    EXPECT_EQ(r.header("Proxy-Authorization"), "");
    EXPECT_EQ(r.body, "z=false&db=C%3A%5CDADOS%2EFDB&u=ANA&p=pw+%E9&q=select+%2A+from+contas%5Fbancarias&");

    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.recordCount(), 3u);
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Conta ação 0");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemoteStatement, ACompressedQueryAsksWithZTrueAndInflatesTheReply) {
    ds.settings().compressed = true;
    server.respondWith(RecordingServer::reply(200, zlibOf(kPacket)));
    // Leading blanks and capitals must not stop the statement from being taken for a query;
    // otherwise it would go out with z=false.
    ds.remoteStatement("  SELECT count(*) from t", false);
    EXPECT_TRUE(only().body.starts_with("z=true&db="));
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(packet::encode(ds.data()), kPacket);
}

TEST_F(RemoteStatement, ParameterValuesTravelInsideTheStatement) {
    ds.params().add(Param("c"));
    ds.params()[0].setAsString("O'Brien");
    server.respondWith(RecordingServer::reply(200, kPacket));
    // The value replaces :c with a blank before it and its quote doubled, so "=:c)" becomes "=
    // 'O''Brien')" before the form coding.
    ds.remoteStatement("select * from x where (codigo =:c)", false);
    EXPECT_TRUE(only().body.ends_with("&q=select+%2A+from+x+where+%28codigo+%3D+%27O%27%27Brien%27%29&"))
        << only().body;
}

// Only "select " (with its blank) makes a query; anything else is sent plain and
// its reply never read, so nothing is loaded even from a valid packet.
TEST_F(RemoteStatement, StatementsThatAreNoQueryAreSentPlainAndTheirReplyIgnored) {
    ds.settings().compressed = true;
    server.respondWith(RecordingServer::reply(200, kPacket));
    // The first statement has a tab where the blank should be, and the last one returns rows but
    // does not begin with select.
    for (const char* statement : {"select\tcount(*) from t", "update t set a = 1", "with x as (select 1 a from t) select a from x"}) {
        ds.remoteStatement(statement, false);
        EXPECT_FALSE(ds.isActive()) << statement;
        EXPECT_TRUE(server.requests().back().body.starts_with("z=false&")) << statement;
    }
    EXPECT_TRUE(messages.shown.empty());
}

// What a window does with an error raised behind one of its failures: the
// failure of a query that loaded nothing, with the remote error as its cause.
void shownBehindAFailure(const std::exception_ptr& remoteError) {
    showCausesOf(DataSetError("Missing data provider or data packet", remoteError), userMessages());
}

TEST_F(RemoteStatement, TheErrorPageRaisesTheServersMessageAndLoadsNothing) {
    server.respondWith(RecordingServer::reply(200, kPacket));
    ds.remoteStatement("select * from t", false);
    ASSERT_TRUE(ds.isActive());

    server.respondWith(RecordingServer::reply(200, remote::buildErrorPage("Table unknown\n-T<1> & co")));
    try {
        ds.remoteStatement("select * from t", false);
        FAIL() << "an error page counted as rows";
    } catch (const remote::ServerError&) {
        EXPECT_TRUE(messages.shown.empty()) << "the data layer raises, the window shows";
        shownBehindAFailure(std::current_exception());
    }
    EXPECT_FALSE(ds.isActive());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.shown[0].title, "Error");
    EXPECT_EQ(messages.shown[0].text, "Table unknown\n-T<1> & co");
}

// The chain behind an error is told first cause first.
TEST(ErrorsBehind, AreShownFirstCauseFirst) {
    test::MessageRecorder messages;
    const auto page = std::make_exception_ptr(remote::ServerError("Table unknown"));
    const auto retried = std::make_exception_ptr(DataSetError("Consulta refeita", page));
    const DataSetError failed("Missing data provider or data packet", retried);

    showCausesOf(failed, userMessages());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Table unknown");
    EXPECT_EQ(messages.shown[1].text, "Consulta refeita");
    EXPECT_EQ(messages.shown[1].kind, MessageKind::Error);
    EXPECT_FALSE(showOwnBox(failed, userMessages())) << "the failure itself is the window's to report";
    EXPECT_EQ(messages.shown.size(), 2u);

    showCausesOf(std::runtime_error("sem causa"), userMessages());
    showCausesOf(std::exception_ptr(), userMessages());
    EXPECT_EQ(messages.shown.size(), 2u);
}

// Each failure leaves the table closed, even one that was open with rows before.
struct Failure {
    const char* what;
    bool compressed;
    std::function<std::string()> reply;
    // The exception pointer is null when the call returned normally, which is right for the
    // replies that lead to a message box.
    std::function<void(const std::exception_ptr&, const test::MessageRecorder&)> check;
};

// The status also says which type is expected: a real one means an HttpError that carries it, and
// -1 means a ReplyError, which has none. The ASSERT comes first because rethrowing a null pointer
// is undefined.
void raises(const std::exception_ptr& e, const char* expectedText, int status) {
    ASSERT_TRUE(e);
    try {
        std::rethrow_exception(e);
    } catch (const remote::HttpError& h) {
        EXPECT_EQ(h.status(), status);
        EXPECT_NE(std::string(h.what()).find(expectedText), std::string::npos) << h.what();
    } catch (const remote::ReplyError& r) {
        EXPECT_EQ(status, -1) << r.what();
        EXPECT_NE(std::string(r.what()).find(expectedText), std::string::npos) << r.what();
    }
}

bool isServerError(const std::exception_ptr& e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const remote::ServerError&) {
        return true;
    } catch (...) {
    }
    return false;
}

class Failures : public RemoteStatement, public ::testing::WithParamInterface<Failure> {};

TEST_P(Failures, LeaveTheTableClosed) {
    const Failure& f = GetParam();
    ds.settings().compressed = f.compressed;
    // This reply has to match the compression setting, or the first call would fail before the
    // case itself begins.
    server.respondWith(RecordingServer::reply(200, f.compressed ? zlibOf(kPacket) : kPacket));
    ds.remoteStatement("select * from t", false);
    ASSERT_TRUE(ds.isActive());

    server.respondWith(f.reply());
    std::exception_ptr error;
    try {
        ds.remoteStatement("select * from t", false);
    } catch (...) {
        // The error is kept and not judged here, so that cases with and without an exception go
        // through the same checks below.
        error = std::current_exception();
    }
    EXPECT_FALSE(ds.isActive()) << f.what;
    f.check(error, messages);
    // One request loads the rows and one fails; a retry would make it three.
    EXPECT_EQ(server.requests().size(), 2u) << "redirections are not followed";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Failures,
    ::testing::Values(
        Failure{"server error", false, [] { return RecordingServer::reply(500, "boom"); },
                [](auto& e, auto& m) { raises(e, "500", 500); EXPECT_TRUE(m.shown.empty()); }},
        Failure{"not found", true, [] { return RecordingServer::reply(404, ""); },
                [](auto& e, auto&) { raises(e, "404", 404); }},
        Failure{"redirect", false,
                [] { return RecordingServer::reply(302, "", "Location: http://127.0.0.1:1/elsewhere\r\n"); },
                [](auto& e, auto&) { raises(e, "302", 302); }},
        Failure{"not zlib", true, [] { return RecordingServer::reply(200, kPacket); },
                [](auto& e, auto& m) { raises(e, "não é um fluxo zlib válido", -1); EXPECT_TRUE(m.shown.empty()); }},
        Failure{"zlib of no packet", true, [] { return RecordingServer::reply(200, zlibOf("no packet")); },
                [](auto& e, auto&) { raises(e, "não traz um pacote de resultado válido", -1); }},
        Failure{"plain no packet", false, [] { return RecordingServer::reply(200, "no packet"); },
                [](auto& e, auto& m) {
                    EXPECT_TRUE(isServerError(e));
                    shownBehindAFailure(e);
                    ASSERT_EQ(m.shown.size(), 1u);
                    EXPECT_TRUE(m.shown[0].text.starts_with("Pacote de dados inválido na posição ")) << m.shown[0].text;
                    EXPECT_TRUE(m.shown[0].text.ends_with("\r\r")) << m.shown[0].text;
                }},
        Failure{"error page without closing marker", false,
                [] { return RecordingServer::reply(200, "<TITLE>QNV.Net</TITLE>" + std::string(remote::kMessageOpen) + "cut"); },
                [](auto& e, auto& m) {
                    EXPECT_TRUE(isServerError(e));
                    shownBehindAFailure(e);
                    ASSERT_EQ(m.shown.size(), 1u);
                    EXPECT_EQ(m.shown[0].text, "");
                }}),
    [](const ::testing::TestParamInfo<Failure>& param) { return "reply" + std::to_string(param.index); });

TEST_F(RemoteStatement, AnUnreachableServerIsAnHttpErrorWithoutStatus) {
    ds.settings().url = "http://127.0.0.1:1";
    try {
        ds.remoteStatement("select * from t", false);
        FAIL() << "no error";
    } catch (const remote::HttpError& e) {
        // Status 0 means that no HTTP answer came at all; the address in the text is then what
        // tells the user where the request was going.
        EXPECT_EQ(e.status(), 0);
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:1"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(ds.isActive());
}

TEST_F(RemoteStatement, AnAddressThatIsNoHttpIsRefused) {
    ds.settings().url = "file:///etc";
    EXPECT_THROW(ds.remoteStatement("select * from passwd", false), remote::HttpError);
}

TEST_F(RemoteStatement, ANullFloatOrDateFailsBeforeAnythingIsSent) {
    // Clearing the list each round leaves a single parameter named v, of the type under test. Only
    // its type is set, so its value stays null.
    for (DataType t : {DataType::Float, DataType::Currency, DataType::Date, DataType::Time}) {
        ds.params().clear();
        Param p("v");
        p.setDataType(t);
        ds.params().add(p);
        EXPECT_THROW(ds.remoteStatement("select * from t where v = :v", false), ConversionError);
    }
    EXPECT_TRUE(server.requests().empty());
}

// Stands in for the wait window: remembers when it was shown and closed,
// alongside the moment the request reached the server.
class WaitEvents final : public WaitIndicator {
public:
    WaitEvents() { installWaitIndicator(this); }
    ~WaitEvents() override { installWaitIndicator(nullptr); }
    // Called from the test's thread for the window and from the server's thread for the request,
    // hence the lock.
    void add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The window's closing is the destruction of the returned notice, so it is also recorded when
    // an exception unwinds the caller. The notice refers back to this object and must not outlive
    // it.
    std::unique_ptr<WaitNotice> showWait(const std::string& title, const std::string& text) override {
        add("show " + title + " " + text);
        struct Notice : WaitNotice {
            explicit Notice(WaitEvents& w) : w_(w) {}
            ~Notice() override { w_.add("close"); }
            WaitEvents& w_;
        };
        return std::make_unique<Notice>(*this);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

TEST_F(RemoteStatement, TheWaitWindowIsUpForTheWholeRequestAndClosesOnErrorsToo) {
    WaitEvents wait;
    // The callback holds a reference to wait, which is destroyed before the fixture's server, so
    // no request may arrive once the test body has ended.
    server.onRequest([&] { wait.add("request"); });
    server.respondWith(RecordingServer::reply(200, kPacket));
    ds.remoteStatement("select * from t", true);
    // The server records "request" before it replies, so this order proves that the window was up
    // before the request and still up when it arrived.
    const std::vector<std::string> shown = {"show Aguarde... Conectando ao WebServer", "request", "close"};
    EXPECT_EQ(wait.events(), shown);

    server.respondWith(RecordingServer::reply(503, ""));
    try {
        ds.remoteStatement("select * from t", true);
    } catch (const remote::HttpError&) {
        wait.add("caught");
    }
    // "close" before "caught" shows that the window is already gone when the caller handles the
    // error.
    const std::vector<std::string> failed = {shown[0], "request", "close", shown[0], "request", "close", "caught"};
    EXPECT_EQ(wait.events(), failed);

    server.respondWith(RecordingServer::reply(200, kPacket));
    ds.remoteStatement("select * from t", false); // without ShowWait, no window
    // The one added event is the server's "request", making 7 + 1 = 8; a window would have added a
    // show and a close too.
    EXPECT_EQ(wait.events().size(), failed.size() + 1);
}

// The connection's login request, sent only with AlwaysConnected.
struct LoginCase {
    const char* answer;
    // Separate from box, because an answer can leave the connection down without any message.
    bool connected;
    const char* box; // nullptr: no message
};

class LoginAnswers : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginAnswers, DecideTheConnection) {
    RecordingServer server;
    test::MessageRecorder messages;
    test::HostEnvironment host;
    host.writeIni("WebServerActive=1\r\nURLBase=" + server.url() + "\r\nProxyEnabled=1\r\nProxyHost=127.0.0.1\r\n"
                  "ProxyPorta=1\r\n"); // the login request never uses the proxy
    server.respondWith(RecordingServer::reply(200, GetParam().answer));
    TTavikIBDatabase conn;
    conn.setDatabaseName("C:\\DADOS.FDB");
    conn.params() = {"user_name=ANA"};
    conn.setAlwaysConnected(true);
    try {
        conn.setConnected(true);
    } catch (const remote::LoginRefused& e) {
        EXPECT_TRUE(messages.shown.empty()) << "the data layer raises, the window shows";
        EXPECT_TRUE(showOwnBox(e, userMessages()));
    }

    EXPECT_EQ(conn.connected(), GetParam().connected);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "POST /iqnvwebserver.dll/login HTTP/1.0");
    EXPECT_EQ(requests[0].body, "db=C%3A%5CDADOS%2EFDB&u=ANA&p=&");
    if (GetParam().box) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
        EXPECT_EQ(messages.shown[0].title, "Error");
        EXPECT_EQ(messages.shown[0].text, GetParam().box);
    } else {
        EXPECT_TRUE(messages.shown.empty());
    }
}

// The answer must be the word alone: "TRUE" connects, but "true" followed by a line break does
// not. "False" is the one answer here that brings up a box, with the answer repeated after a
// carriage return; the others fail silently.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginAnswers,
    ::testing::Values(LoginCase{"true", true, nullptr}, LoginCase{"TRUE", true, nullptr},
                      LoginCase{"False", false, "Não foi possível conectar. Usuário/Senha inválidos\rFalse"},
                      LoginCase{"true\n", false, nullptr}, LoginCase{"", false, nullptr},
                      LoginCase{"<html>", false, nullptr}));

TEST(LoginRequest, AFailedRequestReachesTheCallerAndLeavesTheConnectionDown) {
    RecordingServer server;
    test::HostEnvironment host;
    host.writeIni("WebServerActive=1\r\nURLBase=" + server.url() + "\r\n");
    server.respondWith(RecordingServer::reply(401, "no"));
    TTavikIBDatabase conn;
    // Without this no login request would be sent, and the 401 would never be seen.
    conn.setAlwaysConnected(true);
    EXPECT_THROW(conn.setConnected(true), remote::HttpError);
    EXPECT_FALSE(conn.connected());
}

// The query copies its connection's settings before each run: the address and
// module name, the database name and the user's credentials reach the request.
TEST(MultiTierQuery, RunsRemotelyWithTheConnectionsSettings) {
    RecordingServer server;
    test::MessageRecorder messages;
    test::HostEnvironment host;
    host.writeIni("WebServerActive=1\r\nURLBase=" + server.url() + "/app\r\n");
    TTavikIBDatabase conn;
    conn.setDatabaseName("srv:/data/main.fdb");
    conn.params() = {"user_name=JOSÉ", "password=s&p"};
    conn.tavikMultiTierProps().webServer = "other.dll";
    conn.setConnected(true);
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(&conn);
    TTavikIBQuery q;
    q.setDatabase(&conn);
    q.setTransaction(&tr);
    q.setSQLText("select * from t where a = :a");
    q.params()[0].setAsInteger(5);

    server.respondWith(RecordingServer::reply(200, kPacket));
    q.open();
    EXPECT_TRUE(q.isActive());
    auto r = server.requests().back();
    EXPECT_EQ(r.requestLine, "POST /app/other.dll/sql HTTP/1.0");
    EXPECT_EQ(r.body, "z=false&db=srv%3A%2Fdata%2Fmain%2Efdb&u=JOS%C9&p=s%26p&q=select+%2A+from+t+where+a+%3D+5++&");

    // An error page: shown, then the open fails, and the table is closed.
    server.respondWith(RecordingServer::reply(200, remote::buildErrorPage("no such table")));
    try {
        q.open();
        FAIL() << "open without rows";
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Missing data provider or data packet");
        EXPECT_TRUE(messages.shown.empty()) << "the data layer raises, the window shows";
        showCausesOf(e, userMessages());
    }
    EXPECT_FALSE(q.isActive());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "no such table");

    // ExecSQL needs neither a connected connection nor an open transaction.
    conn.setConnected(false);
    server.respondWith(RecordingServer::reply(200, "OK"));
    q.setSQLText("delete from t");
    EXPECT_NO_THROW(q.execSQL());
    EXPECT_FALSE(tr.active());
    EXPECT_TRUE(server.requests().back().body.ends_with("&q=delete+from+t++&"));
}

} // namespace
} // namespace kestros

// The window in multi-tier mode when the application web server or the way to
// it fails: at start-up CallProc shows the failure; afterwards every fault of a
// "Consultar" reaches the module's error handler (logged, then shown with the
// administrator hint, in Portuguese), the grid is left empty rather than
// half-filled, and the next "Consultar" after the fault is gone works without
// reopening the module. The web server is our own, in this process, reached
// through a relay that fails on demand and counts the bytes of the replies,
// which also shows what compression, when the INI file asks for it, saves.

#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "WindowHost.h"

#include "data/format/NumberFormat.h"
#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "data/table/TableData.h"
#include "data/ui/UserMessages.h"
#include "module/UKestros.h"
#include "schema/DemoData.h"
#include "support/FaultRelay.h"
#include "tests/remote/RecordingServer.h"
#include "tests/remote/SampleTable.h"
#include "tests/remote/TinyProxy.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {
namespace {

// The ending of a message shown by the module's error handler. Start-up messages are compared
// without it.
const char* const kHint = "\r\rPara mais informações fale com o Administrador do Sistema";
constexpr std::size_t kTodaysRows = 6000; // more than one batch: the reply is streamed

// A main database whose ledger has kTodaysRows entries today and nothing else,
// made once for the test program.
const std::string& largeLedger() {
    // dir has to be initialised before path, because the lambda places the database inside it.
    static const test::TempDir dir;
    static const std::string path = [] {
        const std::string p = (dir / "grande.fdb").string();
        demo::MainProfile profile;
        profile.today = demo::localToday();
        profile.months = 1;
        profile.payees = 12;
        // With both daily counts at zero the ledger rows come from fillLargeLedger alone, which
        // lets the tests compare against kTodaysRows exactly.
        profile.entriesPerDay = 0;
        profile.salesPerDay = 0;
        demo::createMainDatabase(p, profile);
        demo::LargeLedgerOptions options;
        options.lastDay = demo::localToday();
        // As many rows per day as there are rows in total: 6000 at 6000 a day fill one day, and
        // that day is today.
        options.rowsPerDay = static_cast<int>(kTodaysRows);
        demo::fillLargeLedger(p, kTodaysRows, options);
        return p;
    }();
    return path;
}

// Requests go from the window to the relay and from there to the web server. The server is shared
// by the suite, while the relay, settings and window are new for each test, so a fault set in one
// test cannot carry over.
class MultiTierFaults : public ::testing::Test {
protected:
    // Runs once for this suite and again for MidSessionFaults, which inherits it: each gets its
    // own server, but the ledger is built only the first time. Building it here keeps that time
    // out of the first test.
    static void SetUpTestSuite() {
        largeLedger();
        server_ = new test::InProcessWebServer;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // The relay comes first because its address goes into URLBase. The settings are kept in
    // settings_ so that a test can add keys and write the whole file again before open().
    void SetUp() override {
        relay_.emplace(server_->port());
        place_.writeHostSnapshots();
        // The two-second limit is repeated in the text the NoAnswer case expects, so both have to
        // change together.
        settings_ = {{"WebServerActive", "1"},
                     {"URLBase", relay_->url()},
                     {"WebServerConnectTimeout", "1"},
                     {"WebServerTimeout", "2"}};
        place_.writeSettings(settings_);
    }

    // The password starts with distinctive text, which the log check later searches for.
    TFormPrincipal& open() { return window_.open(largeLedger(), "S3nha-do-host", "Kestros - multicamada"); }
    void consult() { window_.click("BtConsultar"); }
    int gridRows() const { return window_.gridRows(); }

    static test::InProcessWebServer* server_;

    test::HostPlace place_;
    std::map<std::string, std::string> settings_;
    // Optional because the relay needs the server's port and is therefore only made in SetUp.
    std::optional<test::FaultRelay> relay_;
    test::WindowHost window_; // last, so the window closes first
    // Bound to a member of window_, so it has to be declared after it.
    test::MessageRecorder& messages_ = window_.messages;
};

test::InProcessWebServer* MultiTierFaults::server_ = nullptr;

TEST_F(MultiTierFaults, AServerDownAtStartUpIsShownByCallProcAndTheWindowStays) {
    // Set before open(), since the request under test is the one made while the window opens.
    relay_->refuse();
    TFormPrincipal& form = open();

    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].kind, MessageKind::Information);
    EXPECT_TRUE(messages_.shown[0].text.starts_with("Não foi possível conectar ao servidor de aplicação (" +
                                                    relay_->url() + "/iqnvwebserver.dll/sql)"))
        << messages_.shown[0].text;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(window_.control<QComboBox>("CCDs").count(), 0) << "the opening stopped there";
    EXPECT_FALSE(std::filesystem::exists(place_.errorLog())) << "start-up errors are shown, not logged";
}

TEST_F(MultiTierFaults, AProxyThatRefusesAtStartUpIsNamedWithItsSettings) {
    if (!test::TinyProxy::available())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/install-deps.sh installs it)";
    test::TinyProxy proxy("contabil", "certa");
    // The proxy accepts "certa" and the settings give another password, so it turns the request
    // away. insert leaves existing keys alone, and none of these is in settings_ yet.
    settings_.insert({{"ProxyEnabled", "1"},
                      {"ProxyHost", "127.0.0.1"},
                      {"ProxyPorta", std::to_string(proxy.port())},
                      {"ProxyUsuario", "contabil"},
                      {"ProxySenha", "Pr0xy-errada"}});
    place_.writeSettings(settings_);
    open();

    ASSERT_EQ(messages_.shown.size(), 1u);
    const std::string& text = messages_.shown[0].text;
    EXPECT_NE(text.find("O proxy 127.0.0.1:" + std::to_string(proxy.port()) + " recusou o pedido"), std::string::npos)
        << text;
    // The message has to name the setting to correct without revealing its value.
    EXPECT_NE(text.find("ProxySenha"), std::string::npos) << text;
    EXPECT_EQ(text.find("Pr0xy-errada"), std::string::npos) << text;
    EXPECT_EQ(relay_->connections(), 0u) << "nothing reached the web server";
}

// The web server's error page is the server's word on a statement that failed
// there: the window shows it in an error box of its own first, and then the
// failure of the query that it left without rows, as it shows any other.
class ServerErrorPages : public MultiTierFaults {
protected:
    void answerWith(const std::string& reply) {
        pages_.respondWith(test::RecordingServer::reply(200, reply));
        settings_["URLBase"] = pages_.url();
        place_.writeSettings(settings_);
    }
    void expectThePageFirst() const {
        ASSERT_GE(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].kind, MessageKind::Error);
        EXPECT_EQ(messages_.shown[0].title, "Error");
        EXPECT_EQ(messages_.shown[0].text, "Table unknown KESTROS");
    }

    test::RecordingServer pages_;
};

TEST_F(ServerErrorPages, AtStartUpThePageComesBeforeCallProcsBox) {
    answerWith(remote::buildErrorPage("Table unknown KESTROS"));
    open();
    ASSERT_EQ(messages_.shown.size(), 2u);
    expectThePageFirst();
    EXPECT_EQ(messages_.shown[1].kind, MessageKind::Information);
    EXPECT_EQ(messages_.shown[1].text, "Missing data provider or data packet");
    EXPECT_FALSE(std::filesystem::exists(place_.errorLog())) << "start-up errors are shown, not logged";
}

TEST_F(ServerErrorPages, InTheSessionThePageComesBeforeTheErrorHandlersBox) {
    answerWith(packet::encode(test::sampleTable())); // whatever the opening asks for
    open();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    pages_.respondWith(test::RecordingServer::reply(200, remote::buildErrorPage("Table unknown KESTROS")));
    consult();

    ASSERT_EQ(messages_.shown.size(), 2u);
    expectThePageFirst();
    EXPECT_EQ(messages_.shown[1].kind, MessageKind::Information);
    EXPECT_EQ(messages_.shown[1].text, std::string("Missing data provider or data packet") + kHint);
    const std::string log = test::readFileBytes(place_.errorLog());
    EXPECT_NE(log.find("Descrição............: Missing data provider or data packet"), std::string::npos) << log;
    EXPECT_EQ(log.find("Table unknown"), std::string::npos) << "the page is shown, not logged";
}

// In multi-tier mode the balances come with the query too, the period's
// figures from the rows loaded and the others by a request each; a click still
// computes them again.
TEST_F(MultiTierFaults, TheBalancesComeWithEveryQueryAndAClickComputesThemAgain) {
    TFormPrincipal& form = open();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    const std::string zeros = "0,00 / 0,00 / 0,00";
    EXPECT_EQ(window_.control<QLabel>("LSaldo").text().toStdString(), "0,00") << "the opening runs no query";
    consult();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    ASSERT_EQ(form.Qry_Kestros().recordCount(), kTodaysRows);
    const NumberSeparators br{'.', ','};
    const auto figure = [&](const char* sql) { return formatBalance(test::numberOf(largeLedger(), sql), br); };
    EXPECT_EQ(window_.control<QLabel>("LSaldoGeral").text().toStdString(),
              figure("select sum(valor) from kestros"));
    EXPECT_EQ(window_.control<QLabel>("LSaldoAnterior").text().toStdString(),
              figure("select coalesce(sum(valor), 0) from kestros where data < current_date"));
    EXPECT_EQ(window_.control<QLabel>("LSaldoFinal").text().toStdString(),
              figure("select coalesce(sum(valor), 0) from kestros where data <= current_date"));
    const std::string period = window_.control<QLabel>("LSaldo").text().toStdString();
    EXPECT_NE(period, zeros);
    EXPECT_NE(period.find(" / " + figure("select sum(valor) from kestros where data = current_date") + " / "),
              std::string::npos)
        << period;

    window_.control<QLabel>("LSaldo").setText(QStringLiteral("?"));
    QMetaObject::invokeMethod(&window_.control<QLabel>("Label1"), "clicked");
    EXPECT_EQ(window_.control<QLabel>("LSaldo").text().toStdString(), period);
}

// Local mode on the same ledger: the line under the grid counts the rows as
// they arrive, and the window handles its paint events meanwhile (a timer
// armed before the click fires during the fetch).
TEST_F(MultiTierFaults, LocallyTheLineUnderTheGridCountsTheRowsWhileTheyArrive) {
    place_.writeSettings({});
    TFormPrincipal& form = open();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    QLabel& line = window_.control<QLabel>("LStatus");
    EXPECT_EQ(line.text().toStdString(), "6.000 lançamentos");
    QString during;
    QTimer::singleShot(0, [&] { during = line.text(); });
    consult();
    EXPECT_EQ(during.toStdString(), "Lendo lançamentos… 4.096");
    EXPECT_EQ(form.Qry_Kestros().recordCount(), kTodaysRows);
    EXPECT_EQ(line.text().toStdString(), "6.000 lançamentos");
}

// "WebServerCompressed=1" makes every query ask for a compressed reply: the
// same rows arrive, in a fraction of the bytes.
TEST_F(MultiTierFaults, AskedByTheIniFileTheQueriesTakeCompressedRepliesWithTheSameRows) {
    const auto consultOnce = [&](const char* compressed) {
        settings_["WebServerCompressed"] = compressed;
        place_.writeSettings(settings_);
        test::WindowHost window;
        TFormPrincipal& form = window.open(largeLedger(), "S3nha-do-host");
        const std::size_t requestsBefore = relay_->requests().size();
        const std::uint64_t bytesBefore = relay_->replyBytes();
        window.click("BtConsultar");
        EXPECT_TRUE(window.messages.shown.empty()) << window.messages.shown.front().text;
        const std::vector<std::string> requests = relay_->requests();
        struct Open {
            std::shared_ptr<const TableData> rows;
            std::uint64_t bytes;
            std::vector<std::string> requests;
        };
        return Open{form.Qry_Kestros().sharedData(), relay_->replyBytes() - bytesBefore,
                    {requests.begin() + static_cast<std::ptrdiff_t>(requestsBefore), requests.end()}};
    };
    const auto plain = consultOnce("0");
    const auto compressed = consultOnce("1");

    ASSERT_EQ(plain.rows->rowCount, kTodaysRows);
    ASSERT_EQ(compressed.rows->rowCount, kTodaysRows);
    ASSERT_EQ(compressed.rows->fields, plain.rows->fields);
    for (std::size_t r = 0; r < kTodaysRows; ++r)
        for (std::size_t c = 0; c < plain.rows->fields.size(); ++c)
            ASSERT_EQ(compressed.rows->value(r, c), plain.rows->value(r, c)) << "row " << r << ", column " << c;

    const auto ledgerRequest = [](const std::vector<std::string>& requests) {
        for (const std::string& r : requests)
            if (r.find("q=select+%2A+from+kestros") != std::string::npos)
                return r;
        return std::string();
    };
    EXPECT_NE(ledgerRequest(plain.requests).find("z=false&"), std::string::npos);
    EXPECT_NE(ledgerRequest(compressed.requests).find("z=true&"), std::string::npos);
    for (const std::string& r : compressed.requests)
        EXPECT_EQ(r.find("z=false&"), std::string::npos) << "every statement of a query is a select";
    EXPECT_LT(compressed.bytes * 2, plain.bytes) << compressed.bytes << " against " << plain.bytes;
}

// One way of failing and its expected trace: make puts the relay into the fault, errorClass is the
// type written to the log, and says is a fragment of the message shown. name becomes part of the
// test's name, so it may hold only letters and digits.
struct Fault {
    const char* name;
    std::function<void(test::FaultRelay&)> make;
    const char* errorClass;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Fault.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// The base fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MidSessionFaults : public MultiTierFaults, public ::testing::WithParamInterface<Fault> {};

TEST_P(MidSessionFaults, ReachTheErrorHandlerLeaveTheGridEmptyAndPassWithTheFault) {
    const Fault& f = GetParam();
    TFormPrincipal& form = open();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    consult();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    // A full grid first, so that the empty one after the fault shows that rows were removed and
    // not merely never loaded.
    ASSERT_EQ(form.Qry_Kestros().recordCount(), kTodaysRows);
    ASSERT_EQ(gridRows(), static_cast<int>(kTodaysRows));

    f.make(*relay_);
    consult();

    ASSERT_EQ(messages_.shown.size(), 1u);
    const test::MessageRecorder::Shown& box = messages_.shown[0];
    EXPECT_EQ(box.kind, MessageKind::Information);
    EXPECT_EQ(box.title, "Information");
    // Has to be an ASSERT: the subtraction below would wrap around for a text shorter than the
    // hint.
    ASSERT_TRUE(box.text.ends_with(kHint)) << box.text;
    const std::string message = box.text.substr(0, box.text.size() - std::string(kHint).size());
    EXPECT_NE(message.find(f.says), std::string::npos) << message;

    const std::string log = test::readFileBytes(place_.errorLog());
    // The line end is part of the search, so a longer class name that merely begins with
    // errorClass does not match.
    EXPECT_NE(log.find(std::string("Tipo de Erro.........: ") + f.errorClass + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Descrição............: " + message), std::string::npos) << log;
    EXPECT_NE(log.find("Objeto com foco......: "), std::string::npos);
    EXPECT_EQ(log.find("S3nha"), std::string::npos) << "the password reached the log";

    // Nothing of the broken reply is shown as if it were the ledger.
    EXPECT_FALSE(form.Qry_Kestros().isActive());
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(window_.control<QLabel>("LSaldo").text().toStdString(), "0,00 / 0,00 / 0,00");

    // The fault goes, and the next query works in the same window.
    relay_->pass();
    consult();
    // The recorder keeps earlier messages, so a count still at 1 means this query showed nothing
    // new.
    EXPECT_EQ(messages_.shown.size(), 1u) << messages_.shown.back().text;
    EXPECT_EQ(form.Qry_Kestros().recordCount(), kTodaysRows);
    EXPECT_EQ(gridRows(), static_cast<int>(kTodaysRows));
}

// The two cuts at 300000 differ only in the flag, yet expect different errors: ReplyError for a
// reply that just ends, HttpError for a connection that drops. The cut has to fall inside the
// reply, so lowering kTodaysRows far enough would let the whole reply through and no fault would
// occur.
INSTANTIATE_TEST_SUITE_P(
    Faults, MidSessionFaults,
    ::testing::Values(
        Fault{"ServerDown", [](test::FaultRelay& r) { r.refuse(); }, "kestros::remote::HttpError",
              "Não foi possível conectar ao servidor de aplicação"},
        Fault{"ReplyStopsShort", [](test::FaultRelay& r) { r.cutReplyAfter(300000); },
              "kestros::remote::ReplyError", "parou antes do fim"},
        Fault{"ConnectionReset", [](test::FaultRelay& r) { r.cutReplyAfter(300000, true); },
              "kestros::remote::HttpError", "caiu antes do fim da resposta"},
        Fault{"NoAnswer", [](test::FaultRelay& r) { r.stall(); }, "kestros::remote::HttpError",
              "não terminou de responder em 2 segundos"},
        Fault{"ClosedWithoutAnswer", [](test::FaultRelay& r) { r.closeWithoutAnswer(); },
              "kestros::remote::HttpError", "fechou a conexão sem responder"}),
    [](const ::testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestros

// No password reaches what the module shows or writes: message boxes, the
// error log, the snapshots and every other file in the host's folder. Each
// road that shows or logs something is taken with a database password and a
// proxy password that are easy to find in any of their forms (as typed, as
// the form encoding writes them, in Windows-1252, in basic authentication) -
// including a web server that echoes the whole request back in its error page.

#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "WindowHost.h"

#include "data/platform/Cp1252.h"
#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "data/ui/SecretText.h"
#include "data/ui/UserMessages.h"
#include "module/UKestros.h"
#include "schema/DemoData.h"
#include "support/EmptyServerDatabase.h"
#include "support/FaultRelay.h"
#include "tests/remote/RecordingServer.h"
#include "tests/remote/TinyProxy.h"


#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace kestros {
namespace {

const std::string kPassword = "S3nh@ Secreta+ção";
const std::string kProxyUser = "contabil";
const std::string kProxyPassword = "Pr0xy:S3nha/Forte";

std::string base64(std::string_view in) {
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto byte = [&in](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(in[at])); };
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    if (i < in.size()) {
        unsigned v = byte(i) << 16;
        if (i + 1 < in.size())
            v |= byte(i + 1) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Every form in which a password could turn up in a text or a file.
std::vector<std::string> forms() {
    std::vector<std::string> all;
    for (const std::string& secret : {kPassword, kProxyPassword}) {
        all.push_back(secret);
        all.push_back(utf8ToCp1252(secret));
        all.push_back(remote::formEncodeValue(secret));
    }
    all.push_back(base64(kProxyUser + ":" + kProxyPassword));
    return all;
}

struct Road {
    const char* name;
    // Sets up the world, opens the window and does what leads to the message.
    std::function<void(class Secrets&)> take;
    std::size_t boxes; // at least this many messages were shown
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class Secrets : public ::testing::TestWithParam<Road> {
public:
    static void SetUpTestSuite() { server_ = new test::InProcessWebServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static int serverPort() { return server_->port(); }

    void SetUp() override { place_.writeHostSnapshots(); }

    void multiTier(const std::string& url, std::map<std::string, std::string> more = {}) {
        more.insert({{"WebServerActive", "1"}, {"URLBase", url}, {"WebServerTimeout", "2"}});
        place_.writeSettings(more);
    }
    void open(const std::string& database = test::demoCentre("BORVEX").database) {
        // A start-up that fails leaves the window, and the box is what counts.
        window_.open(database, kPassword);
    }
    void consult() { window_.click("BtConsultar"); }
    TFormPrincipal& form() const { return *window_.form(); }

    test::HostPlace place_;
    std::optional<test::FaultRelay> relay_;
    std::optional<test::RecordingServer> echo_;
    std::optional<test::TinyProxy> proxy_;
    test::WindowHost window_; // last, so the window closes first

private:
    static test::InProcessWebServer* server_;
};

test::InProcessWebServer* Secrets::server_ = nullptr;

TEST_P(Secrets, NoPasswordInAnyBoxTheLogOrAFileTheModuleWrites) {
    const Road& road = GetParam();
    road.take(*this);
    if (IsSkipped())
        return;
    ASSERT_GE(window_.messages.shown.size(), road.boxes) << "the road did not lead to a message";

    std::vector<std::pair<std::string, std::string>> seen; // where, what
    for (const auto& m : window_.messages.shown)
        seen.emplace_back("the box «" + m.text.substr(0, 80) + "»", m.title + "\n" + m.text);
    for (const auto& file : std::filesystem::recursive_directory_iterator(place_.hostDir()))
        if (file.is_regular_file())
            seen.emplace_back(file.path().string(), test::readFileBytes(file.path()));
    for (const auto& [where, what] : seen)
        for (const std::string& form : forms())
            EXPECT_EQ(what.find(form), std::string::npos) << "a password (" << form << ") in " << where;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, Secrets,
    ::testing::Values(
        Road{"LocalWrongPasswordAtStartUp",
             [](Secrets& s) {
                 const test::EmptyServerDatabase database("kestros_secrets");
                 s.open(database.connectionString());
             },
             1},
        Road{"LocalDatabaseGoneInTheSession",
             [](Secrets& s) {
                 s.open();
                 s.form().AIBQNV().setConnected(false);
                 s.form().AIBQNV().setDatabaseName((s.place_.hostDir() / "sumiu.fdb").string());
                 s.consult();
             },
             1},
        Road{"WebServerDownAtStartUp",
             [](Secrets& s) {
                 s.relay_.emplace(Secrets::serverPort());
                 s.relay_->refuse();
                 s.multiTier(s.relay_->url());
                 s.open();
             },
             1},
        Road{"ReplyCutInTheSession",
             [](Secrets& s) {
                 s.relay_.emplace(Secrets::serverPort());
                 s.multiTier(s.relay_->url());
                 s.open();
                 s.relay_->cutReplyAfter(200);
                 s.consult();
             },
             1},
        Road{"WebServerThatEchoesTheRequest",
             [](Secrets& s) {
                 // What the opening's refresh sends, quoted back whole in the page.
                 const std::string body = remote::formEncode({{"z", "false"},
                                                              {"db", test::demoWorld().supportDatabase},
                                                              {"u", "SYSDBA"},
                                                              {"p", kPassword},
                                                              {"q", "select * from contas_bancarias  "}});
                 s.echo_.emplace();
                 s.echo_->respondWith(test::RecordingServer::reply(
                     200, remote::buildErrorPage("Pedido recebido: " + body + " (senha " + kPassword + ")")));
                 s.multiTier(s.echo_->url());
                 s.open();
             },
             2},
        Road{"ProxyThatRefusesItsPassword",
             [](Secrets& s) {
                 if (!test::TinyProxy::available())
                     GTEST_SKIP() << "tinyproxy is not installed (scripts/install-deps.sh installs it)";
                 s.relay_.emplace(Secrets::serverPort());
                 s.proxy_.emplace(kProxyUser, "outra-senha");
                 s.multiTier(s.relay_->url(), {{"ProxyEnabled", "1"},
                                               {"ProxyHost", "127.0.0.1"},
                                               {"ProxyPorta", std::to_string(s.proxy_->port())},
                                               {"ProxyUsuario", kProxyUser},
                                               {"ProxySenha", kProxyPassword}});
                 s.open();
             },
             1}),
    [](const ::testing::TestParamInfo<Road>& p) { return std::string(p.param.name); });

// The echo is really there before the module takes it out: the test above
// would pass for the wrong reason if the server's page never held the password.
TEST(SecretsInEchoes, AreTakenOutOfTheTextOnly) {
    const std::string page = "recebido: p=" + remote::formEncodeValue(kPassword) + "& senha " + kPassword;
    EXPECT_NE(page.find(kPassword), std::string::npos);
    const std::string clean = withoutSecrets(page, secretForms(kPassword));
    EXPECT_EQ(clean, "recebido: p=****& senha ****");
    EXPECT_EQ(withoutSecrets("1234 e 12", secretForms("12")), "1234 e 12") << "short secrets stay";
}

} // namespace
} // namespace kestros

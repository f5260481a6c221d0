// HTTPS between the module and a server on loopback, with certificates the
// test makes itself: the module speaks TLS when the address says https, trusts
// the authority that WebServerCAFile names besides the system's, and refuses a
// certificate from another authority or for another name before a byte of the
// request (and so of the password) leaves.

#include "support/HostEnvironment.h"
#include "support/TempDir.h"
#include "tests/webserver/TestCertificates.h"
#include "tests/remote/SampleTable.h"

#include "data/packet/ResultPacket.h"
#include "data/remote/RemoteErrors.h"
#include "data/tavik/TQNVAppDataSet.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace kestros {
namespace {

using remote::HttpError;
namespace fs = std::filesystem;

// cpp-httplib's TLS server, answering every /sql request with a packet and
// counting the requests that got through the handshake.
class TlsServer {
public:
    // Returns only when the server is accepting, so a test can use port() at once. The socket is
    // bound before the thread starts, which is why the port is already known here.
    TlsServer(const fs::path& certificate, const fs::path& key)
        : server_(certificate.c_str(), key.c_str()) {
        if (!server_.is_valid())
            throw std::runtime_error("the TLS server did not take its certificate");
        server_.Post("/iqnvwebserver.dll/sql", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs only after a completed handshake, so a client that refuses the
            // certificate leaves the count at 0.
            ++requests_;
            lastBody_ = req.body;
            res.set_content(packet::encode(test::sampleTable()), "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would wait for ever.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    // The loop must be stopped before the join, and the join must come before thread_ is
    // destroyed, since destroying a joinable thread ends the program.
    ~TlsServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    int requests() const { return requests_; }
    const std::string& lastBody() const { return lastBody_; }

private:
    httplib::SSLServer server_;
    int port_ = 0;
    // Atomic because the server's threads write it while the test's thread reads it.
    std::atomic<int> requests_{0};
    // Written without a lock by the handler, so read it only after the client has received its
    // reply.
    std::string lastBody_;
    std::thread thread_;
};

struct TlsCase {
    const char* name;
    // A pointer to member, because the table of cases is built before SetUp() has made any
    // certificate. The test applies it to its own set; caFile is a function for the same reason.
    test::CertificatePair test::TestCertificates::*shown;       // what the server presents
    std::function<std::string(const test::TestCertificates&)> caFile; // WebServerCAFile
    const char* host;                                           // in the address
    bool loads;
    // Fragments that the error message must contain; left empty for the cases that load.
    std::vector<const char*> says;
};

// googletest finds this by argument-dependent lookup and prints the case's name when a test fails.
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class Https : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp() also keeps the test body from running, so the tests may dereference
        // certificates_ without checking it.
        if (::access("/usr/bin/openssl", X_OK) != 0)
            GTEST_SKIP() << "openssl is not installed (scripts/install-deps.sh installs it)";
        certificates_.emplace(dir_.path());
    }
    // Declared before certificates_ and so destroyed after it, which keeps the directory there as
    // long as the object made from its path.
    test::TempDir dir_;
    std::optional<test::TestCertificates> certificates_;
};

// Takes WithParamInterface and not TestWithParam, which would bring in ::testing::Test a second
// time beside the one from Https.
class HttpsCertificates : public Https, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(HttpsCertificates, OnlyATrustedCertificateForTheAddressGetsTheRequest) {
    const TlsCase& c = GetParam();
    const test::TestCertificates& certs = *certificates_;
    TlsServer server((certs.*c.shown).certificate, (certs.*c.shown).key);
    TQNVAppDataSet ds;
    ds.settings().url = std::string("https://") + c.host + ":" + std::to_string(server.port());
    ds.settings().user = "ANA";
    ds.settings().password = "S3nha-do-banco";
    ds.settings().transport.caFile = c.caFile(certs);
    ds.settings().transport.connectTimeout = std::chrono::seconds(5);

    if (c.loads) {
        ds.remoteStatement("select * from contas", false);
        EXPECT_TRUE(ds.isActive());
        EXPECT_EQ(packet::encode(ds.data()), packet::encode(test::sampleTable()));
        EXPECT_EQ(server.requests(), 1);
        // The password travels percent-encoded in the request body, each hyphen as %2D:
        // "S3nha-do-banco" becomes "S3nha%2Ddo%2Dbanco".
        EXPECT_NE(server.lastBody().find("p=S3nha%2Ddo%2Dbanco&"), std::string::npos) << server.lastBody();
        return;
    }
    try {
        ds.remoteStatement("select * from contas", false);
        // Records the failure without leaving the test, so the two checks after the catch still
        // run.
        ADD_FAILURE() << "the certificate was accepted";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Certificate) << e.what();
        for (const char* text : c.says)
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << "missing «" << text << "» in: " << e.what();
        // Looks for the part before the first hyphen, which is the same in the raw and the
        // percent-encoded password, so either form in the message would be found.
        EXPECT_EQ(std::string(e.what()).find("S3nha"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(server.requests(), 0) << "a request went to a server whose certificate was refused";
}

std::string none(const test::TestCertificates&) { return {}; }
std::string ours(const test::TestCertificates& c) { return c.authority.string(); }
constexpr auto kServer = &test::TestCertificates::server;

INSTANTIATE_TEST_SUITE_P(
    Certificates, HttpsCertificates,
    ::testing::Values(
        TlsCase{"TrustedAuthorityByAddress", kServer, ours, "127.0.0.1", true, {}},
        TlsCase{"TrustedAuthorityByName", kServer, ours, "localhost", true, {}},
        TlsCase{"UnknownAuthority", kServer, none, "127.0.0.1", false,
                {"O certificado do servidor de aplicação (https://127.0.0.1:", "não foi aceito", "WebServerCAFile",
                 "Nada foi enviado"}},
        TlsCase{"AnotherAuthority", kServer,
                [](const test::TestCertificates& c) { return c.stranger.certificate.string(); }, "127.0.0.1", false,
                {"não foi aceito"}},
        TlsCase{"CertificateForAnotherName", &test::TestCertificates::otherName, ours, "127.0.0.1", false,
                {"não é deste endereço"}},
        TlsCase{"SelfSignedServer", &test::TestCertificates::stranger, ours, "127.0.0.1", false, {"não foi aceito"}},
        TlsCase{"CaFileMissing", kServer,
                [](const test::TestCertificates& c) { return (c.authority.parent_path() / "nenhum.crt").string(); },
                "127.0.0.1", false, {"WebServerCAFile", "nenhum.crt", "não pôde ser lido"}},
        TlsCase{"CaFileIsNoCertificate", kServer, [](const test::TestCertificates& c) { return c.server.key.string(); },
                "127.0.0.1", false, {"não traz certificados"}}),
    [](const ::testing::TestParamInfo<TlsCase>& p) { return std::string(p.param.name); });

// The wrong protocol on either side fails quickly and clearly instead of hanging.
TEST_F(Https, ToAPlainServerAndHttpToATlsServerFailAtOnce) {
    // A plain HTTP server answers the TLS greeting with "400 Bad Request".
    httplib::Server plain;
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread loop([&plain] { plain.listen_after_bind(); });
    while (!plain.is_running())
        std::this_thread::yield();
    TQNVAppDataSet ds;
    ds.settings().transport.timeout = std::chrono::seconds(30);
    ds.settings().url = "https://127.0.0.1:" + std::to_string(plainPort);
    try {
        ds.remoteStatement("select * from contas", false);
        ADD_FAILURE() << "TLS with a plain server";
    } catch (const HttpError& e) {
        // No certificate is ever shown by the plain server, yet a failed handshake is reported
        // under the same kind; the message text tells the two apart.
        EXPECT_EQ(e.kind(), HttpError::Kind::Certificate) << e.what();
        EXPECT_NE(std::string(e.what()).find("conexão segura (HTTPS)"), std::string::npos) << e.what();
    }
    // The loop has to end before the thread object goes out of scope.
    plain.stop();
    loop.join();

    TlsServer tls(certificates_->server.certificate, certificates_->server.key);
    // The same data set is used again with only the address changed, so the check for inactivity
    // below covers both attempts. Plain HTTP text completes no handshake, and the handler's count
    // stays at 0.
    ds.settings().url = "http://127.0.0.1:" + std::to_string(tls.port());
    EXPECT_THROW(ds.remoteStatement("select * from contas", false), HttpError);
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(tls.requests(), 0);
}

// WebServerCAFile reaches the query from the host's INI file.
TEST_F(Https, TheIniFilesCaFileReachesTheQuery) {
    // Started first because its port goes into the INI text, which in turn is written before the
    // connection opens.
    TlsServer server(certificates_->server.certificate, certificates_->server.key);
    test::HostEnvironment host;
    host.writeIni("WebServerActive=1\r\nURLBase=https://localhost:" + std::to_string(server.port()) +
                  "\r\nWebServerCAFile=" + certificates_->authority.string() + "\r\n");
    TTavikIBDatabase conn;
    conn.setConnected(true);
    TTavikIBQuery q;
    q.setDatabase(&conn);
    q.setSQLText("select * from contas");
    q.open();
    EXPECT_TRUE(q.isActive());
    // The request arriving shows that the CA file was taken from the INI: the UnknownAuthority
    // case refuses this same certificate when the authority is not named.
    EXPECT_EQ(server.requests(), 1);
}

} // namespace
} // namespace kestros

/*
 * Drives a WebServer over TLS with several kinds of client and checks what each one gets. The
 * Https fixture makes the certificates and the database once per suite and shares them through
 * static pointers, while each test that needs a running server starts its own through startWith.
 * The clients post the body that queryBody builds, and the replies are decoded with ReplyReader.
 * Two parameterised suites derive from the same fixture: one runs the server with certificates the
 * client must refuse, the other hands WebServer settings its constructor must reject.
 */
#include "tests/webserver/TestCertificates.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"
#include "webserver/WebServer.h"

#include <curl/curl.h>
#include <httplib.h>

#include <gtest/gtest.h>

namespace kestros::webserver {
namespace {

// HTTPS on loopback, with certificates the test makes; the database is a
// scratch file opened in-process, which is all HTTPS needs to be shown working.
class Https : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, the derived ones included, so the openssl
    // commands and the inserts are not repeated for every test. The directory comes first because
    // the certificates are written into it.
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        certificates = new test::TestCertificates(dir->path());
        db = new test::ScratchDatabase;
        db->run("create table t (id integer, nome varchar(20))");
        db->run("insert into t values (1, 'Ação')");
        // Past the first batch, so the reply is streamed.
        db->run("create table muitos (id integer, texto varchar(30))");
        // The loop runs for i from 1 to 10000, so the table holds 10,000 rows; the tests that read
        // it back count on exactly that number.
        db->run("execute block as declare i int = 1; begin while (i <= 10000) do begin "
                "insert into muitos values (:i, 'linha ' || :i); i = i + 1; end end");
    }
    // Undoes the set-up with the directory last, after the certificates that were written into it.
    // The next suite's set-up assigns the pointers afresh.
    static void TearDownTestSuite() {
        delete db;
        delete certificates;
        delete dir;
    }

    // Starts a server with the given pair and returns its port. Port 0 asks the system for a free
    // one, so callers must use the returned number. The server is kept in the fixture because one
    // held in a local variable would be gone before the client connects.
    int startWith(const test::CertificatePair& pair) {
        ServerConfig c;
        c.port = 0;
        c.embedded = true;
        c.tlsCertificate = pair.certificate.string();
        c.tlsKey = pair.key.string();
        server = std::make_unique<WebServer>(c, nullptr);
        return server->start();
    }
    static std::string queryBody(const std::string& sql = "select nome from t") {
        return remote::formEncode({{"z", "false"}, {"db", db->path()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", sql}});
    }
    // Decodes a reply body and returns its row count. EXPECT is used because ASSERT returns
    // without a value and cannot stand in a function that returns one; a reply that is not rows is
    // reported with its message, and a count is still returned.
    static std::size_t rowsIn(const std::string& body) {
        remote::ReplyReader reader(false, true);
        reader.feed(body);
        const remote::ReplyOutcome out = reader.finish();
        EXPECT_EQ(out.kind, remote::ReplyOutcome::Kind::Rows) << out.message;
        return out.rows.rowCount;
    }
    // A client that trusts the test's authority and checks the host name.
    static httplib::Result askTrusting(int port) {
        httplib::SSLClient client("127.0.0.1", port);
        client.set_ca_cert_path(certificates->authority.c_str());
        client.enable_server_certificate_verification(true);
        return client.Post("/iqnvwebserver.dll/sql", queryBody(), "application/x-www-form-urlencoded");
    }

    static test::TempDir* dir;
    static test::TestCertificates* certificates;
    static test::ScratchDatabase* db;
    std::unique_ptr<WebServer> server;
};

test::TempDir* Https::dir = nullptr;
test::TestCertificates* Https::certificates = nullptr;
test::ScratchDatabase* Https::db = nullptr;

TEST_F(Https, AClientThatTrustsTheCertificateGetsTheRows) {
    const httplib::Result res = askTrusting(startWith(certificates->server));
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    remote::ReplyReader reader(false, true);
    reader.feed(res->body);
    const remote::ReplyOutcome out = reader.finish();
    ASSERT_EQ(out.kind, remote::ReplyOutcome::Kind::Rows) << out.message;
    // The accented letters check that the text encoding survives the way from the database through
    // the reply to the reader.
    EXPECT_EQ(out.rows.value(0, 0).asString(), "Ação");
}

TEST_F(Https, AStreamedReplyReachesAKeepAliveClientWholeAndTheConnectionServesTheNext) {
    const int port = startWith(certificates->server);
    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(certificates->authority.c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    // The large reply goes first: if the client could not tell where it ends, the small query
    // after it could not be answered on the same connection.
    for (const char* sql : {"select * from muitos", "select nome from t"}) {
        const httplib::Result res =
            client.Post("/iqnvwebserver.dll/sql", queryBody(sql), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        // The query text picks the expected count: 10,000 for muitos, 1 for the single row of t.
        EXPECT_EQ(rowsIn(res->body), std::string(sql).find("muitos") != std::string::npos ? 10000u : 1u);
    }
    // One accepted connection for two requests shows that it was reused; right replies alone would
    // also pass if the client had reconnected.
    EXPECT_EQ(server->connectionsAccepted(), 1u);
}

// The module speaks HTTP/1.0, whose streamed body ends with the connection.
// Over TLS that end must be the server's close_notify: a connection that just
// stops looks like a reply cut short, and the client refuses it.
TEST_F(Https, AnHttp10ClientSeesAStreamedReplyEndProperly) {
    const int port = startWith(certificates->server);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    std::string received;
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll/sql";
    const std::string body = queryBody("select * from muitos");
    const std::string ca = certificates->authority.string();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    // libcurl keeps this pointer and does not copy the data, so body must live until the transfer
    // is done.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    // curl_easy_setopt is variadic, so the plus sign is needed to turn the lambda into a plain
    // function pointer. The callback must return the number of bytes it was given; a smaller
    // number aborts the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t, size_t n, void* out) {
        static_cast<std::string*>(out)->append(p, n);
        return n;
    });
    const CURLcode rc = curl_easy_perform(curl);
    // Freed before the assertion, which leaves the test at once when it fails.
    curl_easy_cleanup(curl);
    ASSERT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc);
    EXPECT_EQ(rowsIn(received), 10000u);
}

struct UntrustedCase {
    const char* name;
    // A pointer to member, since the cases are listed before any certificate exists. The test
    // applies it to the live object, so &TestCertificates::otherName becomes
    // certificates->otherName.
    test::CertificatePair test::TestCertificates::*pair;
};

class UntrustedCertificates : public Https, public ::testing::WithParamInterface<UntrustedCase> {};

// The password is in the body, so a client must never send it to a server
// it cannot authenticate: the handshake fails before any byte of the request.
TEST_P(UntrustedCertificates, AreRefusedByTheClient) {
    const int port = startWith(certificates->*GetParam().pair);
    const httplib::Result res = askTrusting(port);
    ASSERT_FALSE(res) << GetParam().name;
    // The kind of error matters: a server that could not be reached would also give no result.
    EXPECT_EQ(res.error(), httplib::Error::SSLServerVerification) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Certificates, UntrustedCertificates,
                         ::testing::Values(UntrustedCase{"SignedByAnUnknownAuthority",
                                                         &test::TestCertificates::stranger},
                                           UntrustedCase{"MadeOutForAnotherHost",
                                                         &test::TestCertificates::otherName}),
                         [](const auto& param) { return std::string(param.param.name); });

// The module's own client checks certificates against the system's
// authorities, which know nothing of the test's.
TEST_F(Https, TheModulesClientRefusesACertificateNoSystemAuthoritySigned) {
    // This is the certificate askTrusting accepts; the difference is that no authority file is
    // given to the client here.
    const int port = startWith(certificates->server);
    remote::HttpClient client;
    EXPECT_THROW(client.post("https://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll/sql", queryBody()),
                 remote::HttpError);
}

TEST_F(Https, PlainHttpOnTheTlsPortGetsNoAnswer) {
    const int port = startWith(certificates->server);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    const httplib::Result res = client.Post("/iqnvwebserver.dll/sql", queryBody(), "application/x-www-form-urlencoded");
    // No result and an error status both pass. The check for no result comes first because res may
    // be dereferenced only when it holds a response.
    EXPECT_TRUE(!res || res->status >= 400);
    if (res) {
        EXPECT_EQ(res->body.find("Ação"), std::string::npos);
    }
}

struct StartRefusal {
    const char* name;
    // A function rather than a ready config, because the certificates and the directory exist only
    // once the suite is set up.
    std::function<ServerConfig(const test::TestCertificates&, const test::TempDir&)> config;
    const char* message; // part of the reason given
};

class TlsStartRefusals : public Https, public ::testing::WithParamInterface<StartRefusal> {};

TEST_P(TlsStartRefusals, NameWhatIsWrong) {
    const ServerConfig c = GetParam().config(*certificates, *dir);
    try {
        // Construction alone must throw; start is not called. An exception of another type leaves
        // the test body and fails the test too.
        WebServer s(c, nullptr);
        ADD_FAILURE() << GetParam().name << ": the server started";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

ServerConfig tlsConfig(const std::filesystem::path& cert, const std::filesystem::path& key) {
    ServerConfig c;
    c.port = 0;
    c.tlsCertificate = cert.string();
    c.tlsKey = key.string();
    return c;
}

// Each message is a fragment of the server's Portuguese error text, so rewording an error there
// breaks its case here.
INSTANTIATE_TEST_SUITE_P(
    Files, TlsStartRefusals,
    ::testing::Values(
        StartRefusal{"MissingKey",
                     [](const auto& certs, const auto& d) { return tlsConfig(certs.server.certificate, d / "nenhuma.key"); },
                     "não foi possível ler a chave privada TLS"},
        StartRefusal{"KeyOfAnotherCertificate",
                     [](const auto& certs, const auto&) { return tlsConfig(certs.server.certificate, certs.stranger.key); },
                     "não é a do certificado"},
        StartRefusal{"KeyGivenAsCertificate",
                     [](const auto& certs, const auto&) { return tlsConfig(certs.server.key, certs.server.key); },
                     "não traz um certificado PEM válido"},
        StartRefusal{"CertificateWithoutKey",
                     [](const auto& certs, const auto&) {
                         return tlsConfig(certs.server.certificate, "");
                     },
                     "andam juntos"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kestros::webserver

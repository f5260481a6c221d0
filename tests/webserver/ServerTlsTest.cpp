/*
 * Runs a real web server over HTTPS on loopback and checks which clients get an answer, which
 * cipher suites it accepts and which certificate settings keep it from being constructed. The
 * database, the certificates and their directory are made once for each test suite and shared
 * through static pointers, while each test that needs a running server makes its own with
 * startWith and speaks to the port it returns. Three kinds of client take part: httplib and the
 * module's own one for whole requests, libcurl for HTTP/1.0, and bare OpenSSL where only the
 * handshake matters.
 */
#include "tests/webserver/TestCertificates.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"
#include "webserver/WebServer.h"

#include "bench/soak/RunCommand.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace kestros::webserver {
namespace {

// HTTPS on loopback, with certificates the test makes; the database is a
// scratch file opened in-process, which is all HTTPS needs to be shown working.
class Https : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite built on the fixture, so the parameterized suites
    // derived from it get a fresh directory, certificates and database. The directory comes first
    // because the certificates are written into it.
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        certificates = new test::TestCertificates(dir->path());
        db = new test::ScratchDatabase;
        db->run("create table t (id integer, nome varchar(20))");
        db->run("insert into t values (1, 'Ação')");
        // Past the first batch, so the reply is streamed.
        db->run("create table muitos (id integer, texto varchar(30))");
        // The loop runs inside the database as one statement, with i going from 1 to 10000, so the
        // table holds exactly the 10000 rows the streaming tests count.
        db->run("execute block as declare i int = 1; begin while (i <= 10000) do begin "
                "insert into muitos values (:i, 'linha ' || :i); i = i + 1; end end");
    }
    static void TearDownTestSuite() {
        delete db;
        delete certificates;
        delete dir;
    }

    // Port 0 lets the system pick a free port, and start() returns the one it got. The server
    // belongs to the fixture, so it keeps listening until the test ends or the member is reset;
    // the port is of no use after that.
    int startWith(const test::CertificatePair& pair) {
        ServerConfig c;
        c.port = 0;
        c.embedded = true;
        c.tlsCertificate = pair.certificate.string();
        c.tlsKey = pair.key.string();
        server = std::make_unique<WebServer>(c, nullptr);
        return server->start();
    }
    // Builds the form body of a query. It reads the path from the shared database, so it may be
    // called only while the suite is set up.
    static std::string queryBody(const std::string& sql = "select nome from t") {
        return remote::formEncode({{"z", "false"}, {"db", db->path()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", sql}});
    }
    // Counts the rows by decoding the whole reply. A reply of another kind records a failure
    // carrying its message, but the count is still returned and the calling test goes on.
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
    // The accented text must come back unchanged, which shows that the bytes survive encoding, TLS
    // and decoding.
    EXPECT_EQ(out.rows.value(0, 0).asString(), "Ação");
}

TEST_F(Https, AStreamedReplyReachesAKeepAliveClientWholeAndTheConnectionServesTheNext) {
    const int port = startWith(certificates->server);
    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(certificates->authority.c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    // The streamed reply goes first on purpose: if its end were marked wrongly, leftover bytes
    // would spoil the small reply that follows on the same connection.
    for (const char* sql : {"select * from muitos", "select nome from t"}) {
        const httplib::Result res =
            client.Post("/iqnvwebserver.dll/sql", queryBody(sql), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(rowsIn(res->body), std::string(sql).find("muitos") != std::string::npos ? 10000u : 1u);
    }
    // One accepted connection for two replies proves that the second request reused the first
    // one's connection instead of quietly opening another.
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
    // libcurl keeps only the pointer to the post data, so body has to stay alive until the
    // transfer is over.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    // The plus sign turns the lambda into a plain function pointer, which a variadic call such as
    // curl_easy_setopt needs. Returning n tells libcurl that the whole piece was taken; any
    // smaller number would abort the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t, size_t n, void* out) {
        static_cast<std::string*>(out)->append(p, n);
        return n;
    });
    const CURLcode rc = curl_easy_perform(curl);
    // The handle is released before the assertion, which would leave the test at once on failure.
    curl_easy_cleanup(curl);
    ASSERT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc);
    EXPECT_EQ(rowsIn(received), 10000u);
}

// The pair is named by a pointer to member because the parameter values are built before
// SetUpTestSuite has made any certificate.
struct UntrustedCase {
    const char* name;
    test::CertificatePair test::TestCertificates::*pair;
};

class UntrustedCertificates : public Https, public ::testing::WithParamInterface<UntrustedCase> {};

// The password is in the body, so a client must never send it to a server
// it cannot authenticate: the handshake fails before any byte of the request.
TEST_P(UntrustedCertificates, AreRefusedByTheClient) {
    // The member pointer is applied to the certificates of the running suite, so each case starts
    // the server with its own pair.
    const int port = startWith(certificates->*GetParam().pair);
    const httplib::Result res = askTrusting(port);
    ASSERT_FALSE(res) << GetParam().name;
    // The exact error matters: a refused connection or a timeout would also give an empty result,
    // yet say nothing about the certificate.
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
    // Either outcome will do, a connection dropped without a reply or an error status. The read
    // timeout set above bounds the wait if the server stays silent.
    EXPECT_TRUE(!res || res->status >= 400);
    if (res) {
        EXPECT_EQ(res->body.find("Ação"), std::string::npos);
    }
}

// The suite a client that offers only `suites` (TLS 1.2) gets from the
// server, or the TLS 1.3 one when `suites` is null; nullopt when the
// handshake fails.
std::optional<std::string> negotiatedSuite(int port, const char* suites) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    // Minimum and maximum are set to the same version. The cipher list governs TLS 1.2 and below
    // only, so a client free to move up to TLS 1.3 could connect whatever `suites` says.
    // Certificates are not verified here, as is OpenSSL's default for a client context, which lets
    // the self-signed RSA one through.
    const int version = suites ? TLS1_2_VERSION : TLS1_3_VERSION;
    SSL_CTX_set_min_proto_version(ctx, version);
    SSL_CTX_set_max_proto_version(ctx, version);
    // Level 0, so that the client itself never stands in the way of a suite.
    if (suites && SSL_CTX_set_cipher_list(ctx, (std::string(suites) + ":@SECLEVEL=0").c_str()) != 1) {
        SSL_CTX_free(ctx);
        ADD_FAILURE() << "this OpenSSL lacks " << suites;
        return std::nullopt;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<std::string> got;
    SSL* ssl = SSL_new(ctx);
    // A failed connect also leaves the result empty, so it is the accepted suites on the same port
    // that show the server was reachable.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        SSL_set_fd(ssl, fd);
        if (SSL_connect(ssl) == 1)
            got = SSL_get_cipher_name(ssl);
    }
    // SSL_set_fd does not hand over ownership of the socket, so it is closed separately.
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
    return got;
}

struct SuiteCase {
    const char* offered; // nullptr: TLS 1.3
    bool taken;
};

// A recorded session must stay sealed should the server's key leak one day,
// so TLS 1.2 gets only ECDHE with authenticated encryption; TLS 1.3 offers
// nothing else. An RSA certificate is what lets a client ask for the old
// suites at all (static RSA key exchange, CBC).
TEST_F(Https, OnlyForwardSecretAuthenticatedSuitesAreOffered) {
    const test::CertificatePair rsa{dir->path() / "rsa.pem", dir->path() / "rsa.key"};
    // The -nodes option leaves the key without a passphrase, and -x509 makes the certificate
    // self-signed.
    ASSERT_EQ(soak::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                rsa.key.string(), "-out", rsa.certificate.string(), "-subj", "/CN=127.0.0.1",
                                "-days", "2"}),
              0);
    const int rsaPort = startWith(rsa);
    // Each refused suite lacks something: AES256-GCM-SHA384 has authenticated encryption but
    // static RSA key exchange, ECDHE-RSA-AES128-SHA has the ephemeral exchange but CBC, and
    // AES128-SHA has neither.
    const SuiteCase rsaCases[] = {
        {"AES128-SHA", false},
        {"AES256-GCM-SHA384", false},
        {"ECDHE-RSA-AES128-SHA", false},
        {"ECDHE-RSA-AES128-SHA256", false},
        {"ECDHE-RSA-AES128-GCM-SHA256", true},
        {"ECDHE-RSA-CHACHA20-POLY1305", true},
        {nullptr, true},
    };
    for (const SuiteCase& c : rsaCases) {
        const std::optional<std::string> got = negotiatedSuite(rsaPort, c.offered);
        EXPECT_EQ(got.has_value(), c.taken) << (c.offered ? c.offered : "TLS 1.3") << " " << got.value_or("");
    }
    // Stops the RSA server first; startWith alone would construct the new server before the old
    // one was destroyed.
    server.reset();

    const int ecPort = startWith(certificates->server);
    EXPECT_FALSE(negotiatedSuite(ecPort, "ECDHE-ECDSA-AES128-SHA"));
    EXPECT_EQ(negotiatedSuite(ecPort, "ECDHE-ECDSA-AES256-GCM-SHA384").value_or(""), "ECDHE-ECDSA-AES256-GCM-SHA384");
}

// The configuration is a function, called inside the test, because the paths it needs exist only
// once the suite is set up.
struct StartRefusal {
    const char* name;
    std::function<ServerConfig(const test::TestCertificates&, const test::TempDir&)> config;
    const char* message; // part of the reason given
};

class TlsStartRefusals : public Https, public ::testing::WithParamInterface<StartRefusal> {};

TEST_P(TlsStartRefusals, NameWhatIsWrong) {
    const ServerConfig c = GetParam().config(*certificates, *dir);
    try {
        // The refusal has to come from the constructor, since start() is never called. An
        // exception of another type is not caught here and fails the test.
        WebServer s(c, nullptr);
        ADD_FAILURE() << GetParam().name << ": the server started";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Paths are passed on unchecked, so that the server is the one to judge them.
ServerConfig tlsConfig(const std::filesystem::path& cert, const std::filesystem::path& key) {
    ServerConfig c;
    c.port = 0;
    c.tlsCertificate = cert.string();
    c.tlsKey = key.string();
    return c;
}

// The cases go from an unreadable key, through a readable key of another certificate and a file of
// the wrong kind, to a certificate given alone. The case name becomes part of the test name, so it
// has to be letters and digits.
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

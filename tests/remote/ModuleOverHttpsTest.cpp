// The module and the real qnv-webserver over HTTPS on loopback, with
// certificates the test makes: the query's rows arrive when the INI names the
// authority that signed the server's certificate, and a server that presents
// a certificate for another name or from an unknown authority gets no request
// at all - the password never leaves.

#include "support/HostEnvironment.h"
#include "support/MessageRecorder.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"
#include "tests/webserver/ServerProcess.h"
#include "tests/webserver/TestCertificates.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/packet/ResultPacket.h"
#include "data/remote/RemoteErrors.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

namespace kestros {
namespace {

class ModuleOverHttps : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access("/usr/bin/openssl", X_OK) != 0)
            GTEST_SKIP() << "openssl is not installed (scripts/install-deps.sh installs it)";
        certificates_.emplace(dir_.path());
        db_.run("create table contas (codigo integer, nome varchar(30))");
        db_.run("insert into contas values (1, 'Ação O''Brien')");
        db_.run("insert into contas values (2, 'Caixa')");
        // Read now: the server opens the file alone once it runs.
        expected_ = packet::encode(localRows());
    }

    // qnv-webserver on a port of its own, serving the scratch database in-process.
    test::ServerProcess& serve(const test::CertificatePair& pair) {
        server_.emplace(std::vector<std::string>{"--embedded", "--port", "0", "--tls-cert", pair.certificate.string(),
                                                 "--tls-key", pair.key.string()});
        port_ = server_->port();
        if (port_ <= 0)
            throw std::runtime_error("qnv-webserver did not start: " + server_->read("err.txt"));
        return *server_;
    }

    // The same rows read straight from the file.
    TableData localRows() const {
        fb::Attachment att = db_.attach();
        fb::Transaction tra = fb::Transaction::start(att);
        return fb::Statement::prepare(att, tra, "select * from contas order by codigo").fetchAll(tra, {});
    }

    void writeIni(const std::string& host, bool trustOurAuthority) {
        std::string lines = "WebServerActive=1\r\nURLBase=https://" + host + ":" + std::to_string(port_) +
                            "\r\nWebServerConnectTimeout=5\r\nWebServerTimeout=30\r\n";
        if (trustOurAuthority)
            lines += "WebServerCAFile=" + certificates_->authority.string() + "\r\n";
        host_.writeIni(lines);
    }

    // The module's query, as the window runs it, through its connection.
    void query(bool compressed) {
        conn_.setDatabaseName(db_.path());
        conn_.params() = {"user_name=SYSDBA", "password=S3nha-do-banco"};
        conn_.setConnected(true);
        conn_.tavikMultiTierProps().compressed = compressed;
        tr_.setDefaultDatabase(&conn_);
        q_.setDatabase(&conn_);
        q_.setTransaction(&tr_);
        q_.setSQLText("select * from contas order by codigo");
        q_.open();
    }

    test::TempDir dir_;
    std::optional<test::TestCertificates> certificates_;
    test::ScratchDatabase db_{"contas.fdb"};
    std::string expected_;
    test::HostEnvironment host_;
    test::MessageRecorder messages_;
    std::optional<test::ServerProcess> server_;
    int port_ = 0;
    TTavikIBDatabase conn_;
    TTavikIBTransaction tr_;
    TTavikIBQuery q_;
};

TEST_F(ModuleOverHttps, TheRowsArriveWhenTheIniTrustsTheServersAuthority) {
    serve(certificates_->server);
    for (const char* host : {"localhost", "127.0.0.1"}) {
        writeIni(host, true);
        for (const bool compressed : {false, true}) {
            q_.close();
            conn_.setConnected(false);
            query(compressed);
            ASSERT_TRUE(q_.isActive()) << host;
            EXPECT_EQ(packet::encode(q_.data()), expected_)
                << host << (compressed ? " compressed" : " plain");
        }
    }
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(server_->stop(), 0);
    // What the refusals below rely on: each request the server read is logged.
    EXPECT_NE(server_->read("err.txt").find("/sql"), std::string::npos) << server_->read("err.txt");
    EXPECT_EQ(server_->read("err.txt").find("S3nha"), std::string::npos);
}

struct Refusal {
    const char* name;
    test::CertificatePair test::TestCertificates::*shown;
    bool trustOurAuthority;
    const char* says;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ModuleOverHttpsRefuses : public ModuleOverHttps, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ModuleOverHttpsRefuses, AServerWithTheWrongCertificateGetsNoRequest) {
    const Refusal& r = GetParam();
    test::ServerProcess& server = serve((*certificates_).*r.shown);
    writeIni("127.0.0.1", r.trustOurAuthority);
    try {
        query(false);
        ADD_FAILURE() << "the certificate was accepted";
    } catch (const remote::HttpError& e) {
        EXPECT_EQ(e.kind(), remote::HttpError::Kind::Certificate) << e.what();
        EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q_.isActive());
    EXPECT_EQ(server.stop(), 0);
    // The server logs a line per request it read; it read none.
    EXPECT_EQ(server.read("err.txt").find("/sql"), std::string::npos) << server.read("err.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, ModuleOverHttpsRefuses,
    ::testing::Values(Refusal{"ForAnotherName", &test::TestCertificates::otherName, true, "não é deste endereço"},
                      Refusal{"FromAnUnknownAuthority", &test::TestCertificates::stranger, true, "não foi aceito"},
                      Refusal{"OursWithoutTheCaFile", &test::TestCertificates::server, false, "WebServerCAFile"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestros

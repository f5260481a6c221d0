#include "tests/webserver/ServerDatabase.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "support/FirebirdServer.h"
#include "support/TempDir.h"
#include "support/WebServerProcess.h"

#include <gtest/gtest.h>


namespace kestros {
namespace {

// qnv-webserver itself, as a process.
class ServerProcess : public test::WebServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) : WebServerProcess(QNV_WEBSERVER_EXE, std::move(args)) {}
};

TEST(ServerProgram, ServesUntilTerminatedAndLogsNoPasswordOrStatement) {
    test::ServerDatabase db("program");
    ServerProcess server({"--port", "0"});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.read("err.txt");
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll";
    const std::string password = test::FirebirdServer::sysdbaPassword();

    remote::HttpClient client;
    EXPECT_EQ(client.post(base + "/login",
                          remote::formEncode({{"db", db.connectionString()}, {"u", "SYSDBA"}, {"p", password}})),
              "true");
    EXPECT_EQ(client.post(base + "/login", remote::formEncode({{"db", db.connectionString()},
                                                               {"u", "SYSDBA"},
                                                               {"p", "Tentativa-Errada-77"}})),
              "false");
    client.post(base + "/sql", remote::formEncode({{"z", "false"},
                                                   {"db", db.connectionString()},
                                                   {"u", "SYSDBA"},
                                                   {"p", password},
                                                   {"q", "select 'conteudo-privado' from rdb$database"}}));
    EXPECT_EQ(server.stop(), 0);

    const std::string log = server.read("err.txt");
    EXPECT_NE(log.find("login aceito"), std::string::npos) << log;
    EXPECT_NE(log.find("login recusado"), std::string::npos) << log;
    EXPECT_NE(log.find("/iqnvwebserver.dll/sql 200 user=SYSDBA"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find("Tentativa-Errada"), std::string::npos) << log;
    EXPECT_EQ(log.find("conteudo-privado"), std::string::npos) << log;
}

TEST(ServerProgram, RefusesEmbeddedAccessOffLoopbackAndUnknownOptions) {
    ServerProcess embedded({"--embedded", "--listen", "0.0.0.0", "--port", "0"});
    EXPECT_EQ(embedded.wait(), 1);
    EXPECT_NE(embedded.read("err.txt").find("loopback"), std::string::npos) << embedded.read("err.txt");

    ServerProcess bogus({"--bogus"});
    EXPECT_EQ(bogus.wait(), 2);
    EXPECT_NE(bogus.read("err.txt").find("uso: qnv-webserver"), std::string::npos);
}

} // namespace
} // namespace kestros

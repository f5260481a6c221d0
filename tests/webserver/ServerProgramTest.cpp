/*
 * Starts qnv-webserver as a real process and checks it from outside: by its HTTP replies, its exit
 * status and what it writes to its error stream. Tests that send requests share one order: prepare
 * the database, start the server on port 0, wait for port to give the number the system chose,
 * post forms, then stop the server. The log is read after the exit, when nothing more can be added
 * to it, so a text that is missing was never written. Tests of refused start-ups call wait
 * instead, because the program ends by itself.
 */
#include "tests/webserver/ServerDatabase.h"
#include "tests/webserver/ServerProcess.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "support/FirebirdServer.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

namespace kestros {
namespace {

using test::ServerProcess;

TEST(ServerProgram, ServesUntilTerminatedAndLogsNoPasswordOrStatement) {
    // Declared before the server so that it is destroyed after it: even when an assertion leaves
    // the test early, the server process is gone before the database is dropped.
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
    // The wrong password is a text that would not turn up in the log by chance, so the search for
    // it below means something.
    EXPECT_EQ(client.post(base + "/login", remote::formEncode({{"db", db.connectionString()},
                                                               {"u", "SYSDBA"},
                                                               {"p", "Tentativa-Errada-77"}})),
              "false");
    // The reply is not looked at here; the log line with status 200 shows that the request was
    // served, and the literal in the statement is what the log must not repeat.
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

// An operator who sourced Firebird's password file starts the server with the
// administrator's ISC_USER and ISC_PASSWORD. A request with an empty user and
// password must not run as that administrator: the login is refused, the
// statement never runs, and the server says once that it dropped them.
TEST(ServerProgram, AnEmptyLoginIsRefusedWhateverTheEnvironmentHolds) {
    test::ServerDatabase db("empty-login");
    db.run("create table guarded (n integer)");
    // One row is enough to show whether a delete ran: the count at the end would be 0 instead of
    // 1.
    db.run("insert into guarded values (1)");
    const std::string password = test::FirebirdServer::sysdbaPassword();
    // Firebird's client library takes a missing user or password from these two variables, so here
    // an empty login could become a valid administrator login.
    ServerProcess server({"--port", "0"}, {"ISC_USER=SYSDBA", "ISC_PASSWORD=" + password});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.read("err.txt");
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll";

    remote::HttpClient client;
    // Covers both gaps the environment could fill: no user and no password, then the right user
    // with no password.
    for (const std::string user : {"", "SYSDBA"}) {
        EXPECT_EQ(client.post(base + "/login", remote::formEncode({{"db", db.connectionString()}, {"u", user}, {"p", ""}})),
                  "false")
            << user;
        const std::string page = client.post(base + "/sql", remote::formEncode({{"z", "false"},
                                                                                 {"db", db.connectionString()},
                                                                                 {"u", user},
                                                                                 {"p", ""},
                                                                                 {"q", "delete from guarded"}}));
        EXPECT_NE(page.find("<TITLE>QNV.Net</TITLE>"), std::string::npos) << page;
    }
    // Counted through the test's own connection, not through the web server, so the result does
    // not depend on the logins being tested.
    EXPECT_EQ(db.fetch("select count(*) from guarded").value(0, 0).asInteger(), 1);
    EXPECT_EQ(server.stop(), 0);
    const std::string err = server.read("err.txt");
    // The second search starts one character after the first match, so it finds any repeat. Four
    // requests were made by then, which shows the notice is not written per request.
    const std::size_t notice = err.find("ISC_USER e ISC_PASSWORD");
    ASSERT_NE(notice, std::string::npos) << err;
    EXPECT_EQ(err.find("ISC_USER e ISC_PASSWORD", notice + 1), std::string::npos) << err;
    EXPECT_EQ(err.find(password), std::string::npos) << err;
}

// Database paths are UTF-8 like every other text; the server must not take
// them for ASCII because it runs under the C locale of a service.
TEST(ServerProgram, OpensADatabaseWhosePathHasAccents) {
    // The process number keeps test runs at the same time from using the same file.
    const std::string accented = "Açúcar-ção-" + std::to_string(::getpid()) + ".fdb";
    {
        // The block ends the original's life: it is dropped there, and only the accented copy
        // remains for the server to open.
        test::ServerDatabase made("caminho");
        // Has to equal the file name ServerDatabase builds from its argument; otherwise copy_file
        // finds no source and throws.
        const std::string made_ = "caminho-" + std::to_string(::getpid()) + ".fdb";
        std::filesystem::copy_file(test::FirebirdServer::databasePath(made_), test::FirebirdServer::databasePath(accented));
    }
    const std::filesystem::path file = test::FirebirdServer::databasePath(accented);
    const passwd* firebird = ::getpwnam("firebird");
    // The copy belongs to the user running the test, while the database server opens files as the
    // firebird user. Giving a file to another user needs privileges, so the test stops here
    // without them.
    ASSERT_TRUE(firebird && ::chown(file.c_str(), firebird->pw_uid, firebird->pw_gid) == 0);
    // Empty values count as unset, so the program falls back to the C locale whatever the test's
    // own environment says.
    ServerProcess server({"--port", "0"}, {"LANG=", "LC_ALL=", "LC_CTYPE="});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.read("err.txt");
    remote::HttpClient client;
    EXPECT_EQ(client.post("http://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll/login",
                          remote::formEncode({{"db", test::FirebirdServer::connectionString(accented)},
                                              {"u", "SYSDBA"},
                                              {"p", test::FirebirdServer::sysdbaPassword()}})),
              "true");
    EXPECT_EQ(server.stop(), 0);
    // Removed only after the server has exited and can no longer hold an attachment to it.
    std::filesystem::remove(file);
}

// Off loopback the passwords in the requests would cross the network readable:
// the server says no, or - told to go ahead - warns once.
TEST(ServerProgram, PlainHttpOffLoopbackIsRefusedOrWarnedAboutOnce) {
    ServerProcess refused({"--listen", "0.0.0.0", "--port", "0"});
    // Status 1 means that the options were understood but the configuration was refused; the
    // unknown option in the last test gives 2.
    EXPECT_EQ(refused.wait(), 1);
    EXPECT_NE(refused.read("err.txt").find("--insecure-http"), std::string::npos) << refused.read("err.txt");

    ServerProcess warned({"--listen", "0.0.0.0", "--port", "0", "--insecure-http"});
    ASSERT_GT(warned.port(), 0) << warned.read("err.txt");
    EXPECT_EQ(warned.stop(), 0);
    const std::string err = warned.read("err.txt");
    const std::size_t first = err.find("HTTP sem criptografia");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("HTTP sem criptografia", first + 1), std::string::npos) << err;
}

TEST(ServerProgram, RefusesEmbeddedAccessOffLoopbackAndUnknownOptions) {
    ServerProcess embedded({"--embedded", "--listen", "0.0.0.0", "--port", "0"});
    EXPECT_EQ(embedded.wait(), 1);
    // This start also lacks --insecure-http, so the exit status alone would not show why it was
    // refused; the message has to mention loopback.
    EXPECT_NE(embedded.read("err.txt").find("loopback"), std::string::npos) << embedded.read("err.txt");

    ServerProcess bogus({"--bogus"});
    EXPECT_EQ(bogus.wait(), 2);
    EXPECT_NE(bogus.read("err.txt").find("uso: qnv-webserver"), std::string::npos);
}

} // namespace
} // namespace kestros

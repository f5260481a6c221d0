/*
 * Sends raw HTTP requests to a WebServer running inside the test, whose log goes to a string
 * stream, and then searches that text for what must and must not be in it. The parameterized test
 * takes one LogCase per way a request can end; the last test looks at line breaks in a user name.
 * Both stop the server before reading the stream, since its threads may write to it until then.
 * One database, held in a static pointer, serves all the tests of a suite.
 */
#include "tests/webserver/RawHttp.h"
#include "tests/webserver/ServerDatabase.h"

#include "data/remote/FormEncoding.h"
#include "support/FirebirdServer.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>

namespace kestros {
namespace {

// Texts that must never reach the log: a password that is wrong, the real
// one, and a statement's contents (statements carry the values written into
// them).
const std::string kWrongPassword = "Senha-Errada-Secreta-31";
const std::string kPrivate = "conteudo-sigiloso-58";

// The request is a function and not a ready text because the connection string exists only once
// SetUpTestSuite has made the database, well after the list of cases is written down.
struct LogCase {
    const char* name;
    // The request, given the database's connection string and the real password.
    std::function<std::string(const std::string& db, const std::string& password)> request;
    const char* outcome; // what the request's log line says happened
};

class ServerLog : public ::testing::TestWithParam<LogCase> {
protected:
    static void SetUpTestSuite() {
        db = new test::ServerDatabase("log");
        db->run("create table notas (texto varchar(100))");
    }
    // GoogleTest sees two suites in this fixture, Paths/ServerLog for TEST_P and ServerLog for
    // TEST_F, so set-up and tear-down can run twice in one process. Both rounds use the same file
    // name, and this delete drops the first database before the second is created.
    static void TearDownTestSuite() { delete db; }
    static test::ServerDatabase* db;
};

test::ServerDatabase* ServerLog::db = nullptr;

// The statement goes through formEncode, so quotes, ampersands or equals signs in it cannot split
// the body into further fields.
std::string sql(const std::string& db, const std::string& password, const std::string& statement) {
    return test::formPost("/iqnvwebserver.dll/sql",
                          remote::formEncode({{"z", "false"}, {"db", db}, {"u", "SYSDBA"}, {"p", password},
                                              {"q", statement}}));
}
std::string login(const std::string& db, const std::string& password) {
    return test::formPost("/iqnvwebserver.dll/login",
                          remote::formEncode({{"db", db}, {"u", "SYSDBA"}, {"p", password}}));
}

// Every path that writes a line: the line says what happened, and holds no
// password and no part of the body beyond user and database.
TEST_P(ServerLog, LinesSayWhatHappenedAndHoldNoPasswordOrBody) {
    webserver::ServerConfig config;
    // Port 0 lets the system pick a free port, which start() returns.
    config.port = 0;
    // BodyTooLarge sends over 100 KiB against this limit of 64 KiB; the other bodies stay far
    // below it.
    config.maxBodyBytes = 64 * 1024;
    // Short, so that BodyTooSlow gets its 408 well within the ten seconds receive() waits below.
    config.requestTimeout = std::chrono::seconds(1);
    std::ostringstream log;
    auto server = std::make_unique<webserver::WebServer>(config, &log);
    const int port = server->start();
    const std::string password = test::FirebirdServer::sysdbaPassword();
    test::RawConnection c(port);
    c.send(GetParam().request(db->connectionString(), password));
    c.receive(10000); // the whole reply, or the server's end of the connection
    server->stop(); // every line written, and no more writing

    const std::string text = log.str();
    EXPECT_NE(text.find(GetParam().outcome), std::string::npos) << text;
    EXPECT_EQ(text.find(password), std::string::npos) << text;
    EXPECT_EQ(text.find(kWrongPassword), std::string::npos) << text;
    EXPECT_EQ(text.find(kPrivate), std::string::npos) << text;
    // These two catch the raw form body even where its values were cut or escaped. They also bind
    // the log's own format: a field whose name ends in p or q, followed by an equals sign, would
    // fail here.
    EXPECT_EQ(text.find("q="), std::string::npos) << text;
    EXPECT_EQ(text.find("p="), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ServerLog,
    ::testing::Values(
        LogCase{"LoginAccepted", [](auto& db, auto& pw) { return login(db, pw); }, "login aceito"},
        LogCase{"LoginRefused", [](auto& db, auto&) { return login(db, kWrongPassword); }, "login recusado"},
        LogCase{"Query",
                [](auto& db, auto& pw) { return sql(db, pw, "select '" + kPrivate + "' from rdb$database"); },
                "select rows=1"},
        LogCase{"Insert",
                [](auto& db, auto& pw) { return sql(db, pw, "insert into notas values ('" + kPrivate + "')"); },
                "insert, confirmado"},
        LogCase{"DatabaseError",
                [](auto& db, auto& pw) { return sql(db, pw, "select * from \"" + kPrivate + "\""); },
                "erro do banco 335544569"},
        LogCase{"WrongPasswordOnAStatement",
                [](auto& db, auto&) { return sql(db, kWrongPassword, "select '" + kPrivate + "' from rdb$database"); },
                "erro do banco"},
        LogCase{"FailureAfterRowsWentOut",
                [](auto& db, auto& pw) {
                    // Row n divides by 20000 - n: row 1 by 19999, row 19999 by 1, and row 20000 by
                    // zero. The error therefore comes when thousands of rows have been produced,
                    // and the log line must tell it from a statement that failed at once.
                    return sql(db, pw, "select '" + kPrivate + "', 1 / (20000 - row_number() over ()) from "
                                       "(select first 30000 a.rdb$field_name from rdb$fields a, rdb$fields b)");
                },
                "select, erro do banco 335544321 depois de"},
        LogCase{"MalformedBody",
                [](auto& db, auto&) {
                    // Put together by hand because formEncode would escape the percent sign. %G0
                    // is no valid escape, as G is not a hexadecimal digit, so the body cannot be
                    // decoded.
                    return test::formPost("/iqnvwebserver.dll/sql",
                                          "z=false&db=" + remote::formEncodeValue(db) + "&u=SYSDBA&p=" + kWrongPassword +
                                              "&q=" + kPrivate + "%G0&");
                },
                " 400 recusado"},
        LogCase{"BodyTooLarge",
                [](auto& db, auto&) {
                    // 102400 filler bytes exceed the 65536 allowed, so the request is refused for
                    // its size before the wrong password can matter.
                    return sql(db, kWrongPassword, kPrivate + std::string(100 * 1024, 'x'));
                },
                " 413 recusado"},
        LogCase{"OtherPath",
                [](auto& db, auto&) {
                    // A path outside the module still carries a full set of private fields, so the
                    // 404 line is checked for leaks too.
                    return test::formPost("/outro/sql", remote::formEncode({{"db", db}, {"u", "SYSDBA"},
                                                                             {"p", kWrongPassword}, {"q", kPrivate}}));
                },
                "/outro/sql 404"},
        LogCase{"Get",
                [](auto&, auto&) {
                    // Here the private values sit in the URL. The expected text has 405 straight
                    // after the path, so the query string must be left out of the log.
                    return "GET /iqnvwebserver.dll/sql?p=" + kWrongPassword + "&q=" + kPrivate + " HTTP/1.0\r\n\r\n";
                },
                "GET /iqnvwebserver.dll/sql 405"},
        LogCase{"BodyTooSlow",
                [](auto& db, auto&) {
                    const std::string whole = sql(db, kWrongPassword, kPrivate);
                    // The body stays five bytes short, and the server's one-second request timeout
                    // ends the wait.
                    return whole.substr(0, whole.size() - 5); // the rest never comes
                },
                " 408 recusado"}),
    [](const auto& param) { return std::string(param.param.name); });

// A value the client chose cannot start a line of its own in the log.
TEST_F(ServerLog, AUserNameCannotForgeALine) {
    webserver::ServerConfig config;
    config.port = 0;
    std::ostringstream log;
    auto server = std::make_unique<webserver::WebServer>(config, &log);
    const int port = server->start();
    // After the CR LF comes text shaped like a genuine log line for an accepted login.
    const std::string forged = "ANA\r\n2026-01-01T00:00:00Z 10.0.0.1 POST /x 200 user=ADMIN login aceito";
    test::rawExchange(port, test::formPost("/iqnvwebserver.dll/login",
                                           remote::formEncode({{"db", db->connectionString()}, {"u", forged},
                                                               {"p", kWrongPassword}})));
    server->stop();
    const std::string text = log.str();
    EXPECT_EQ(text.find("\n2026-01-01T00:00:00Z"), std::string::npos) << text;
    // The control characters must show up as the visible text \x0D and \x0A, which keeps the whole
    // name on the line it belongs to.
    EXPECT_NE(text.find("user=ANA\\x0D\\x0A2026-01-01"), std::string::npos) << text;
    // One request gives exactly one line, so starting and stopping the server must write nothing
    // to this stream.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

} // namespace
} // namespace kestros

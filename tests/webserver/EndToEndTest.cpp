/*
 * Opens queries and runs statements through a connection in multi-tier mode, by way of a web
 * server in the same process, and checks the outcome against what the test database object gets
 * for itself. One database, one server and its log serve the whole MultiTier suite, in both the
 * plain and the compressed run, while each test gets its own connection, transaction and query.
 * Tests that write must therefore delete their rows, since others count them. Failures are
 * followed from Firebird's message to the exception raised and on to the recorded message boxes.
 * The login test at the end builds a database and server of its own.
 */
#include "tests/webserver/ServerDatabase.h"

#include "support/MessageRecorder.h"
#include "data/packet/ResultPacket.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "data/remote/RemoteErrors.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "support/FirebirdServer.h"
#include "support/HostEnvironment.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace kestros {
namespace {

// The module in multi-tier mode, our web server, and a real Firebird server,
// all on loopback; the parameter says whether queries ask for compression.
class MultiTier : public ::testing::TestWithParam<bool> {
protected:
    // Runs once for the suite, not once per parameter value, so the plain and the compressed tests
    // see the same tables. Port 0 lets the system choose a free port; start() returns the one it
    // got, and SetUp() needs it for the URL.
    static void SetUpTestSuite() {
        db = new test::ServerDatabase("multi-tier");
        db->run("create table tipos (id integer not null primary key, nome varchar(40), letra char(3), "
                "valor double precision, pct numeric(9,2), dia date, hora time, quando timestamp, ativo boolean, "
                "grande bigint, pequeno smallint, memo blob sub_type text)");
        // Row 1 fills each column, with accents, a quote and the euro sign in its text. 1234.5
        // here and -0.125 in row 3 have exact binary forms, so a test can look them up with "=" on
        // a double precision column.
        db->run("insert into tipos values (1, 'Ação O''Brien € ñ', 'ÁB', 1234.5, 12.34, '2008-03-05', '13:45:10', "
                "'2008-03-05 13:45:10.5', true, 1099511627776, -7, 'Memo çã')");
        // All columns but the key stay null here, while row 3 has empty strings: the two must not
        // be confused on the way.
        db->run("insert into tipos (id) values (2)");
        db->run("insert into tipos values (3, '', 'x', -0.125, -1, '1899-12-30', '00:00:00', '2099-12-31 23:59:59', "
                "false, -1, 32767, '')");
        db->run("create table contas (codigo integer, nome varchar(20))");
        db->run("insert into contas values (7, 'O''Brien')");
        // A value that looks like a parameter marker, for the test that puts values into the SQL
        // text.
        db->run("insert into contas values (8, ':b')");
        db->run("insert into contas values (9, 'x')");
        db->run("create table muitos (id integer, texto varchar(30), valor double precision)");
        // Each fifth row has a null texto, so 4000 of the 20000 rows carry nulls: id 5 is null, id
        // 6 is 'linha 6 çã' with valor 9.
        db->run("execute block as declare i int = 1; begin while (i <= 20000) do begin "
                "insert into muitos values (:i, iif(mod(:i, 5) = 0, null, 'linha ' || :i || ' çã'), :i * 1.5); "
                "i = i + 1; end end");
        webserver::ServerConfig config;
        config.port = 0;
        server = new webserver::WebServer(config, &log);
        port = server->start();
    }
    static void TearDownTestSuite() {
        // The server goes first, while the database it serves is still there.
        delete server;
        delete db;
    }

    // The ini file is written before the connection opens, and compression is set before the first
    // query, so that each query of the test uses the exchange its parameter names.
    void SetUp() override {
        host.writeIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:" + std::to_string(port) + "\r\n");
        conn.setDatabaseName(db->connectionString());
        conn.params() = {"user_name=SYSDBA", "password=" + test::FirebirdServer::sysdbaPassword()};
        conn.setConnected(true);
        conn.tavikMultiTierProps().compressed = GetParam();
        tr.setDefaultDatabase(&conn);
        q.setDatabase(&conn);
        q.setTransaction(&tr);
    }

    // Encodes both results as packets and compares the bytes, which covers the whole result
    // without a check per field. Row order counts too, so a query with several rows needs an
    // "order by". The query stays open for the caller to read. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void expectSameAsLocal(const std::string& sql) {
        q.setSQLText(sql);
        q.open();
        ASSERT_TRUE(q.isActive());
        EXPECT_EQ(packet::encode(q.data()), packet::encode(db->fetch(sql))) << sql;
    }

    static test::ServerDatabase* db;
    static webserver::WebServer* server;
    static std::ostringstream log;
    static int port;

    // Members are destroyed in reverse order: the query goes before the transaction and the
    // connection it was given.
    test::HostEnvironment host;
    test::MessageRecorder messages;
    TTavikIBDatabase conn;
    TTavikIBTransaction tr;
    TTavikIBQuery q;
};

test::ServerDatabase* MultiTier::db = nullptr;
webserver::WebServer* MultiTier::server = nullptr;
std::ostringstream MultiTier::log;
int MultiTier::port = 0;

TEST_P(MultiTier, RowsAndTypesArriveAsFirebirdGivesThem) {
    expectSameAsLocal("select * from tipos order by id");
    // The query stands on its first row, id 1. Checking against literals catches text that both
    // sides of the comparison above would have garbled alike.
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Ação O'Brien € ñ");
    EXPECT_EQ(q.fieldByName("LETRA").asString(), "ÁB");
    EXPECT_EQ(q.fieldByName("MEMO").asString(), "Memo çã");
    EXPECT_EQ(q.fieldByName("DIA").asDateTime(), DateTime::fromDate(2008, 3, 5));
    expectSameAsLocal("select * from muitos order by id"); // large enough for the server's second thread
    EXPECT_EQ(q.recordCount(), 20000u);
    expectSameAsLocal("select * from muitos where id < 0");
}

struct InlineCase {
    const char* sql;
    std::function<void(ParamList&)> values;
    std::vector<std::int32_t> expected; // first column of every row
};

// The web server's blocks of rows are counted as they come in: the window can
// say how far a long query got.
TEST_P(MultiTier, TheRowsAreCountedWhileTheyArrive) {
    std::vector<std::size_t> told;
    // Set before open(), which has fetched all the rows by the time it returns. The callback gets
    // running totals, not block sizes, hence the check for rising order; with the two bounds
    // below, each total lies between 4096 and 19999.
    q.setRowProgress([&](std::size_t rows) { told.push_back(rows); });
    q.setSQLText("select * from muitos order by id");
    q.open();
    EXPECT_EQ(q.recordCount(), 20000u);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_LT(told.back(), 20000u) << "told before the last rows came";
    EXPECT_GE(told.front(), 4096u);
}

TEST_P(MultiTier, ParameterValuesWrittenIntoTheTextFindTheirRows) {
    // The third case gives :a the value ":b" and :b the value "x". Replacing the markers one after
    // the other would find the ":b" inside the first value and spoil it; done rightly, rows 8 and
    // 9 come back. The date case carries a time of 15:00 that must not keep it from matching a
    // DATE column. The last case expects 3, so it holds only while contas has just its three
    // original rows.
    const std::vector<InlineCase> cases = {
        {"select codigo from contas where (codigo =:c)", [](ParamList& p) { p[0].setAsInteger(7); }, {7}},
        {"select codigo from contas where (nome =:c)", [](ParamList& p) { p[0].setAsString("O'Brien"); }, {7}},
        {"select codigo from contas where nome = :a or nome = :b order by 1",
         [](ParamList& p) { p[0].setAsString(":b"); p[1].setAsString("x"); }, {8, 9}},
        {"select codigo from contas where codigo = :C", [](ParamList& p) { p[0].setAsInteger(9); }, {9}},
        {"select id from tipos where dia = :d",
         [](ParamList& p) { p[0].setAsDateTime(DateTime::fromParts(2008, 3, 5, 15, 0, 0)); }, {1}},
        {"select id from tipos where valor = :v", [](ParamList& p) { p[0].setAsFloat(1234.5); }, {1}},
        {"select id from tipos where valor = :v", [](ParamList& p) { p[0].setAsFloat(-0.125); }, {3}},
        {"select count(*) from muitos where id between :xdata1 and :xdata10",
         [](ParamList& p) { p[0].setAsInteger(1); p[1].setAsInteger(10); }, {10}},
        {"  SELECT count(*) from contas", [](ParamList&) {}, {3}},
    };
    for (const InlineCase& c : cases) {
        // The text comes first: the parameter list filled in on the next line belongs to it.
        q.setSQLText(c.sql);
        c.values(q.params());
        q.open();
        std::vector<std::int32_t> got;
        for (q.first(); !q.eof(); q.next())
            got.push_back(q.field(0).asInteger());
        EXPECT_EQ(got, c.expected) << c.sql;
    }
    EXPECT_TRUE(messages.shown.empty());
}

// A tab after "select" makes no query for the module, so nothing is loaded.
TEST_P(MultiTier, ATabAfterSelectIsNoQuery) {
    q.setSQLText("select\tcount(*) from contas");
    EXPECT_THROW(q.open(), DataSetError);
    EXPECT_FALSE(q.isActive());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(MultiTier, OtherStatementsAreExecutedAndCommitted) {
    q.setSQLText("insert into contas values (:c, :n)");
    // 100 in the plain run and 101 in the compressed one, clear of the codes 7 to 9 that other
    // tests expect.
    q.params()[0].setAsInteger(100 + GetParam());
    q.params()[1].setAsString("nova ç");
    q.execSQL();
    EXPECT_FALSE(q.isActive());
    const std::string check = "select nome from contas where codigo = " + std::to_string(100 + GetParam());
    EXPECT_EQ(db->fetch(check).value(0, 0).asString(), "nova ç"); // seen from another attachment: committed
    // Also restores contas to the three rows that the parameter test counts.
    q.setSQLText("delete from contas where codigo >= 100");
    q.execSQL();
    EXPECT_EQ(db->fetch(check).rowCount, 0u);
}

TEST_P(MultiTier, FirebirdsMessageReachesTheUserThroughTheErrorPage) {
    // The name holds characters that HTML escapes, and the user must see them as typed.
    q.setSQLText("select * from \"A<B>&C\"");
    try {
        q.open();
        FAIL() << "opened a missing table";
    } catch (const DataSetError& e) {
        // The exception's own text is general; Firebird's message lies in its causes, which
        // showCausesOf() turns into a box.
        EXPECT_STREQ(e.what(), "Missing data provider or data packet");
        EXPECT_TRUE(messages.shown.empty()) << "the data layer raises, the window shows";
        showCausesOf(e, userMessages());
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Error");
    EXPECT_NE(messages.shown[0].text.find("Table unknown"), std::string::npos) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("A<B>&C"), std::string::npos) << messages.shown[0].text;

    // A failed write raises the page's message: nobody takes it as written.
    q.setSQLText("insert into tipos (id) values (1)");
    try {
        q.execSQL();
        FAIL() << "a failed write counted as written";
    } catch (const remote::ServerError& e) {
        EXPECT_NE(std::string(e.what()).find("PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
    }
    // Still the one box from the failed query: the failed write raised an exception and showed
    // nothing itself.
    ASSERT_EQ(messages.shown.size(), 1u);
}

// Through the web server, statements run atomically travel as one execute
// block, which the server runs in one transaction: all of them or none.
TEST_P(MultiTier, StatementsRunAtomicallyAllOrNothing) {
    const std::int32_t code = 300 + GetParam();
    Param c("c");
    c.setAsInteger(code);
    const SqlStatement account{{"insert into contas values (:c, 'junto')"}, {c}};
    const std::string count = "select count(*) from contas where codigo = " + std::to_string(code);
    try {
        // The first insert is valid and the second repeats key 1 of tipos. A count of 0 afterwards
        // shows that the valid one was undone as well.
        q.runAtomically({account, {{"insert into tipos (id) values (1)"}, {}}});
        FAIL() << "a block with a failed insert counted as written";
    } catch (const remote::ServerError& e) {
        EXPECT_NE(std::string(e.what()).find("PRIMARY or UNIQUE KEY"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db->fetch(count).value(0, 0).asInteger(), 0);

    // The update changes the row that the statement before it has just inserted. The ":y" stands
    // inside a quoted literal, so it must stay text and not be taken for a parameter.
    q.runAtomically({account, {{"update contas set nome = 'x'':y' where codigo = " + std::to_string(code)}, {}}});
    EXPECT_EQ(db->fetch("select nome from contas where codigo = " + std::to_string(code)).value(0, 0).asString(),
              "x':y");
    q.runAtomically({{{"delete from contas where codigo = " + std::to_string(code)}, {}}});
    EXPECT_EQ(db->fetch(count).value(0, 0).asInteger(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

// Row 18000 fails, long after the first rows went out (in either exchange,
// the server streams): the user still gets Firebird's message, and none of the
// rows before it.
TEST_P(MultiTier, AFailureHalfWayThroughTheRowsStillShowsFirebirdsMessage) {
    // The log is shared by the suite, so the search below starts where this test's own entries
    // begin.
    const std::size_t logged = log.str().size();
    q.setSQLText("select id, 1 / (id - 18000) from muitos");
    try {
        q.open();
        ADD_FAILURE() << "a failed stream opened";
    } catch (const DataSetError& e) {
        showCausesOf(e, userMessages());
    }
    EXPECT_FALSE(q.isActive());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("divide by zero"), std::string::npos) << messages.shown[0].text;
    // 17999 rows come before the failing one, yet the log tells of 16384, because rows go out in
    // blocks. A change to the block size can change this number.
    EXPECT_NE(log.str().find("select, erro do banco 335544321 depois de 16384 linhas", logged), std::string::npos)
        << log.str().substr(logged);
    expectSameAsLocal("select count(*) from muitos"); // and the attachment serves on
}

INSTANTIATE_TEST_SUITE_P(Exchanges, MultiTier, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Compressed" : "Plain"; });

// The login request of a connection with AlwaysConnected, answered by our server.
TEST(MultiTierLogin, TrueForGoodCredentialsFalseWithAMessageForBadOnesSilentOtherwise) {
    test::ServerDatabase db("login");
    webserver::ServerConfig config;
    config.port = 0;
    webserver::WebServer server(config, nullptr);
    const int port = server.start();
    test::HostEnvironment host;
    host.writeIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:" + std::to_string(port) + "\r\n");
    test::MessageRecorder messages;

    struct Case {
        std::string database, password;
        bool connected;
        bool box;
    };
    const std::string good = test::FirebirdServer::sysdbaPassword();
    // Good login, wrong password, missing database. The last must end unconnected without raising
    // anything: an exception other than LoginRefused would leave the loop and fail the test.
    for (const Case& c : {Case{db.connectionString(), good, true, false},
                          Case{db.connectionString(), good + "-wrong", false, true},
                          Case{test::FirebirdServer::connectionString("no-such-database.fdb"), good, false, false}}) {
        messages.shown.clear();
        TTavikIBDatabase conn;
        conn.setDatabaseName(c.database);
        conn.params() = {"user_name=SYSDBA", "password=" + c.password};
        conn.setAlwaysConnected(true);
        try {
            conn.setConnected(true);
        } catch (const remote::LoginRefused& e) {
            EXPECT_TRUE(messages.shown.empty()) << "the data layer raises, the window shows";
            EXPECT_TRUE(showOwnBox(e, userMessages()));
        }
        EXPECT_EQ(conn.connected(), c.connected) << c.password << " " << c.database;
        // Also catches a wrong password that raised nothing, since the box is shown only from the
        // handler above.
        ASSERT_EQ(messages.shown.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(messages.shown[0].text, "Não foi possível conectar. Usuário/Senha inválidos\rfalse");
        }
    }
}

} // namespace
} // namespace kestros

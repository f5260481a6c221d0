/*
 * Runs the connection, transaction and query classes together and checks which mode a connect
 * picks and what becomes of uncommitted work. The settings file is read at connect: without it, or
 * with web mode off, the connection attaches to the scratch database, while with web mode on
 * nothing is attached and transactions stay closed. The local tests hinge on the state of the one
 * transaction that the fixture's query uses: execSQL leaves it open, open() commits and ends it,
 * and setActive(false) rolls it back.
 */
#include "data/fb/DatabaseError.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "support/HostEnvironment.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

// SetUp creates the table and ties the three objects together but does not connect, so each test
// can still write the settings file or change the database name first.
class ConnectionModes : public ::testing::Test {
protected:
    void SetUp() override {
        db.run("create table t (id integer not null primary key, name varchar(20))");
        conn.setDatabaseName(db.path());
        conn.params() = {"user_name=SYSDBA", "password=masterkey"};
        tr.setDefaultDatabase(&conn);
        q.setDatabase(&conn);
        q.setTransaction(&tr);
    }

    // Counting is not neutral: it replaces the statement in q, connects if needed, and in local
    // mode commits whatever tr had open. A test that wants work undone has to roll back before it
    // counts.
    std::int32_t countRows() {
        q.setSQLText("select count(*) from t");
        q.open();
        return q.field(0).asInteger();
    }

    // Members are destroyed in reverse order, so the query, transaction and connection are gone
    // before the database folder is removed.
    test::HostEnvironment host;
    test::ScratchDatabase db;
    TTavikIBDatabase conn;
    TTavikIBTransaction tr;
    TTavikIBQuery q;
};

TEST_F(ConnectionModes, WithoutAnIniFileTheConnectionAttachesLocally) {
    conn.setConnected(true);
    EXPECT_TRUE(conn.connected());
    EXPECT_FALSE(conn.isMultiTier());
    EXPECT_NO_THROW(conn.attachment());
    conn.setConnected(false);
    EXPECT_FALSE(conn.connected());
}

struct IniCase {
    const char* lines;
    bool multiTier;
    std::int32_t proxyPort;
    bool compressed = false;
};

class IniModes : public ConnectionModes, public ::testing::WithParamInterface<IniCase> {};

TEST_P(IniModes, TheIniFileDecidesTheModeAtConnect) {
    const auto c = GetParam();
    host.writeIni(c.lines);
    conn.tavikMultiTierProps().compressed = true; // the file's word, or off, replaces it
    conn.tavikMultiTierProps().webServer = "outro.dll";
    conn.setConnected(true);
    EXPECT_TRUE(conn.connected());
    EXPECT_EQ(conn.isMultiTier(), c.multiTier);
    EXPECT_EQ(conn.tavikMultiTierProps().proxyPort, c.proxyPort);
    EXPECT_EQ(conn.tavikMultiTierProps().compressed, c.compressed);
    EXPECT_EQ(conn.tavikMultiTierProps().webServer, "outro.dll") << "never taken from the file";
}

// Key names match in any case and spaces around the value are dropped, but only 1 switches a flag
// on, so True counts as off. The port may be hexadecimal: 0x1F90 is 4096 + 3840 + 144 = 8080 and
// $10 is 16, while 80x is no number and gives 0. The port is read even when web mode is off.
INSTANTIATE_TEST_SUITE_P(Cases, IniModes,
                         ::testing::Values(IniCase{"WebServerActive=1\r\n", true, 0},
                                           IniCase{"WebServerActive=1\r\nWebServerCompressed=1\r\n", true, 0, true},
                                           IniCase{"WebServerActive=1\r\nwebservercompressed = 1 \r\n", true, 0, true},
                                           IniCase{"WebServerActive=1\r\nWebServerCompressed=True\r\n", true, 0, false},
                                           IniCase{"webserveractive = 1 \r\nProxyPorta=0x1F90\r\n", true, 8080},
                                           IniCase{"WebServerActive=True\r\nProxyPorta=$10\r\n", false, 16},
                                           IniCase{"WebServerActive=0\r\nProxyPorta=80x\r\n", false, 0}));

TEST_F(ConnectionModes, MultiTierConnectAttachesNothingAndDisconnectFollowsTheLatestMode) {
    host.writeIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:1\r\n");
    TTavikIBDatabase nowhere;
    nowhere.setDatabaseName("/no/such/database.fdb");
    // The path does not exist, so a local attach would throw here.
    nowhere.setConnected(true); // nothing sent, nothing attached
    EXPECT_TRUE(nowhere.connected());
    EXPECT_EQ(nowhere.tavikMultiTierProps().url, "http://127.0.0.1:1");
    nowhere.setConnected(false);
    EXPECT_FALSE(nowhere.connected());

    // Local first, then the file changes: the next connect is multi-tier.
    host.removeIni();
    conn.setConnected(true);
    EXPECT_FALSE(conn.isMultiTier());
    conn.setConnected(false);
    host.writeIni("WebServerActive=1\r\n");
    conn.setConnected(true);
    EXPECT_TRUE(conn.isMultiTier());
    EXPECT_THROW(conn.attachment(), DataSetError);
}

TEST_F(ConnectionModes, MultiTierTransactionsNeverOpen) {
    host.writeIni("WebServerActive=1\r\n");
    conn.setConnected(true);
    // Accepted without an error but without effect, so the same calls run in both modes.
    tr.setActive(true);
    EXPECT_FALSE(tr.active());
    EXPECT_NO_THROW(tr.startTransaction());
    EXPECT_NO_THROW(tr.commit());
    EXPECT_FALSE(tr.active());
    EXPECT_FALSE(tr.inTransaction());
}

TEST_F(ConnectionModes, ActivatingALocalTransactionConnectsFirst) {
    EXPECT_FALSE(conn.connected());
    tr.setActive(true);
    EXPECT_TRUE(conn.connected());
    EXPECT_TRUE(tr.active());
    EXPECT_THROW(tr.startTransaction(), DataSetError); // already open
}

TEST_F(ConnectionModes, RestartingATransactionRollsBackAndLocalOpenCommits) {
    tr.setActive(false);
    tr.startTransaction();
    q.setSQLText("insert into t values (1, 'um')");
    q.execSQL();
    EXPECT_TRUE(tr.active()); // a local ExecSQL leaves its transaction open
    // Rolls back the insert, so the count below finds no row.
    tr.setActive(false);
    tr.setActive(true);
    EXPECT_EQ(countRows(), 0);
    EXPECT_FALSE(tr.active()); // a local Open ends its transaction

    tr.setActive(false);
    tr.startTransaction();
    q.setSQLText("insert into t values (2, 'dois')");
    q.execSQL();
    EXPECT_EQ(countRows(), 1); // the open committed the insert with it
    // Starts and rolls back a fresh transaction. The row stays, since the open before it had
    // already committed.
    tr.setActive(true);
    tr.setActive(false);
    EXPECT_EQ(countRows(), 1);
}

TEST_F(ConnectionModes, OpenRunsTheStatementAgainAndFailuresKeepTheRows) {
    db.run("insert into t values (1, 'um')");
    q.setSQLText("select * from t where id >= :id");
    q.params()[0].setAsInteger(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 1u);
    db.run("insert into t values (2, 'dois')");
    // No close is needed first. The earlier open ended its transaction, so this one starts anew
    // and sees the row committed in between.
    q.open();
    EXPECT_EQ(q.recordCount(), 2u);

    q.setSQLText("select missing_column from t");
    try {
        q.open();
        FAIL();
    } catch (const DatabaseError& e) {
        // Firebird folds unquoted names to upper case, hence the capitals.
        EXPECT_NE(std::string(e.what()).find("MISSING_COLUMN"), std::string::npos) << e.what();
    }
    // The failed open leaves the previous result in place: still open, with its two rows.
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 2u);
}

// A long fetch says how far it got, every 4,096 rows, and the rows are all there at the end.
TEST_F(ConnectionModes, ALocalOpenCountsItsRowsWhileTheyArrive) {
    std::vector<std::size_t> told;
    q.setRowProgress([&](std::size_t rows) {
        EXPECT_FALSE(q.isActive()) << "told while the rows arrive, before the table opens";
        told.push_back(rows);
    });
    db.run("execute block as declare i int = 1; begin while (i <= 10000) do begin insert into t (id) values (:i); "
           "i = i + 1; end end");
    q.setSQLText("select id from t");
    q.open();
    EXPECT_EQ(q.recordCount(), 10000u);
    // With 10,000 rows the next report would be due at 12,288, so the last 1,808 arrive without
    // one.
    EXPECT_EQ(told, (std::vector<std::size_t>{4096, 8192}));

    told.clear();
    q.setSQLText("select 1 from rdb$database");
    q.open();
    EXPECT_TRUE(told.empty()) << "a small result says nothing";
}

TEST_F(ConnectionModes, AViolatedConstraintCommitsNothing) {
    tr.setActive(false);
    tr.startTransaction();
    q.setSQLText("insert into t values (:id, :name)");
    q.params()[0].setAsInteger(1);
    q.params()[1].setAsString("um");
    q.execSQL();
    // The parameters keep their values between runs, so this inserts key 1 a second time. The
    // failure leaves the first insert pending, and the rollback below is what removes it.
    EXPECT_THROW(q.execSQL(), DatabaseError); // same key again
    tr.setActive(false);                     // the caller gives up
    EXPECT_EQ(countRows(), 0);
}

// Statements run atomically go in one transaction of the query's own, started
// afresh: a failure undoes the ones before it and what was open before them.
TEST_F(ConnectionModes, StatementsRunAtomicallyAllOrNothing) {
    Param one("id");
    one.setAsInteger(1);
    const SqlStatement first{{"insert into t values (:id, 'um')"}, {one}};
    // Carries its values: the colon and the quote in the text are the name's own.
    const SqlStatement literal{{"insert into t values (2, 'd'':ois')"}, {}};

    tr.setActive(true);
    q.setSQLText("insert into t values (9, 'aberta')");
    q.execSQL(); // left open by someone before: not committed with the statements
    // The third statement repeats key 1 after two good inserts. The count of 0 shows that those
    // two are undone, and row 9 with them.
    EXPECT_THROW(q.runAtomically({first, literal, first}), DatabaseError); // the first key again
    EXPECT_FALSE(tr.inTransaction());
    EXPECT_EQ(countRows(), 0);

    q.runAtomically({first, literal});
    EXPECT_FALSE(tr.inTransaction());
    // Parameter parsing must be on again afterwards, although the literal's ":ois" had to pass as
    // plain text.
    EXPECT_TRUE(q.paramCheck());
    q.setSQLText("select name from t order by id");
    q.open();
    ASSERT_EQ(q.recordCount(), 2u);
    q.next();
    // Ordered by id, the second row is the literal's, and its doubled quote is stored as one.
    EXPECT_EQ(q.field(0).asString(), "d':ois");
}

TEST_F(ConnectionModes, TwoTransactionsOnOneConnectionAndDisconnectRollsBack) {
    TTavikIBTransaction other;
    other.setDefaultDatabase(&conn);
    TTavikIBQuery writer;
    writer.setDatabase(&conn);
    writer.setTransaction(&other);

    tr.setActive(true);
    other.setActive(true);
    writer.setSQLText("insert into t values (5, 'cinco')");
    writer.execSQL();
    EXPECT_TRUE(tr.active());
    EXPECT_TRUE(other.active());
    conn.setConnected(false); // the open insert is undone, never committed by accident
    EXPECT_FALSE(other.inTransaction());
    // The count reconnects by itself, so it reads what the database kept after the disconnect.
    EXPECT_EQ(countRows(), 0);
}

TEST_F(ConnectionModes, AMissingDatabaseFailsWithFirebirdsMessageAndStaysDisconnected) {
    conn.setDatabaseName((db.dir() / "missing.fdb").string());
    EXPECT_THROW(conn.setConnected(true), DatabaseError);
    EXPECT_FALSE(conn.connected());
    // Activating connects first, so the same failure surfaces here and must not leave a
    // transaction marked as open.
    EXPECT_THROW(tr.setActive(true), DatabaseError);
    EXPECT_FALSE(tr.inTransaction());
}

} // namespace
} // namespace kestros

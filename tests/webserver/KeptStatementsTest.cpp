#include "data/fb/DatabaseError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/packet/PacketStream.h"
#include "data/remote/ErrorPage.h"
#include "support/ScratchDatabase.h"
#include "webserver/SqlService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace kestros::webserver {
namespace {

using namespace std::chrono_literals;

// The web server's own service and pool on an embedded database, and a
// monitoring attachment of the test's own that sees what the server's
// attachments keep prepared.
class KeptStatements : public ::testing::Test {
protected:
    explicit KeptStatements(StatementCacheOptions statements = {2, 10s})
        : pool(poolOptions(statements)), service(pool, true, 1, DatabaseHosts({})) {
        db.run("create table t (a integer)");
        db.run("insert into t values (1)");
    }

    static PoolOptions poolOptions(StatementCacheOptions statements) {
        PoolOptions o;
        o.base = test::ScratchDatabase::options();
        o.statements = statements;
        return o;
    }

    Reply run(const std::string& sql) {
        return service.runSql(SqlRequest{false, Credentials{db.path(), "SYSDBA", "x"}, sql});
    }

    // The rows a reply holds; fails the test for anything else.
    TableData rowsOf(const Reply& r) {
        EXPECT_FALSE(remote::isErrorPage(r.body)) << remote::extractServerMessage(r.body);
        EXPECT_FALSE(r.stream);
        packet::StreamDecoder d;
        d.feed(r.body);
        return d.finish();
    }

    // Text and statement id of every statement prepared by an attachment
    // other than the monitor's.
    std::map<std::string, long long> prepared() {
        fb::Transaction tra = fb::Transaction::start(monitor);
        const TableData t = fb::Statement::prepare(monitor, tra,
                                                   "select s.mon$sql_text, s.mon$statement_id from mon$statements s "
                                                   "where s.mon$attachment_id <> current_connection")
                                .fetchAll(tra, {});
        std::map<std::string, long long> out;
        for (std::size_t r = 0; r < t.rowCount; ++r)
            out[std::string(t.columns[0].textAt(r))] = t.columns[1].integerAt(r, 0);
        return out;
    }
    std::set<std::string> preparedTexts() {
        std::set<std::string> out;
        for (const auto& [text, id] : prepared())
            out.insert(text);
        return out;
    }

    test::ScratchDatabase db;
    AttachmentPool pool;
    SqlService service;
    fb::Attachment monitor = db.attach();
};

const std::string kA = "select 'a' from rdb$database";
const std::string kB = "select 'b' from rdb$database";
const std::string kC = "select 'c' from rdb$database";
const std::string kInsert = "insert into t values (2)";
const std::string kPlaceholder = "select a from t where a = ?";
const std::string kFailing = "select 1 / (a - 1) from t";

// One request after the other, so each is served by the same attachment:
// what it keeps after each, with room for two.
TEST_F(KeptStatements, ATextIsKeptFromItsSecondTimeAndTheOneUsedLongestAgoMakesRoom) {
    struct Step {
        const std::string& sql;
        std::set<std::string> kept;
    };
    const std::vector<Step> steps = {
        {kA, {}},                        // seen once: freed at the end of its request
        {kA, {kA}},                      // the second time: kept
        {kB, {kA}},
        {kB, {kA, kB}},
        {kPlaceholder, {kA, kB}},        // refused, so never kept
        {kPlaceholder, {kA, kB}},
        {kFailing, {kA, kB}},            // a run that failed leaves nothing behind
        {kFailing, {kA, kB}},
        {kA, {kA, kB}},                  // A used last: B is the oldest now
        {kC, {kA, kB}},
        {kC, {kA, kC}},
        {kInsert, {kA, kC}},
        {kInsert, {kC, kInsert}},        // any statement that repeats
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        run(steps[i].sql);
        EXPECT_EQ(preparedTexts(), steps[i].kept) << "after step " << i << ": " << steps[i].sql;
    }
    EXPECT_EQ(pool.attachmentsMade(), 1u);
}

TEST_F(KeptStatements, AKeptStatementIsRunAgainAsItIsAndGivesTheSameRows) {
    run(kA);
    run(kA);
    const long long id = prepared().at(kA);
    for (int i = 0; i < 3; ++i) {
        const TableData rows = rowsOf(run(kA));
        ASSERT_EQ(rows.rowCount, 1u);
        EXPECT_EQ(rows.columns[0].textAt(0), "a");
    }
    EXPECT_EQ(prepared().at(kA), id); // never prepared again

    run(kInsert);
    run(kInsert);
    run(kInsert);
    const TableData count = rowsOf(run("select count(*) from t where a = 2"));
    EXPECT_EQ(count.columns[0].integerAt(0, 0), 3);
}

// A kept statement holds its table against a DROP from elsewhere and keeps
// the columns the table had. Both last no longer than the statement's
// lifetime, even while no request comes to reuse or replace it.
class ShortLivedStatements : public KeptStatements {
protected:
    ShortLivedStatements() : KeptStatements(StatementCacheOptions{4, 300ms}) {}

    // In a transaction of its own that waits at most 10 s for a lock, so a
    // statement kept for good fails the test instead of hanging it. Throws
    // DatabaseError.
    void runElsewhere(const std::string& sql) {
        const fb::Attachment other = db.attach();
        fb::Status st;
        const std::string setTransaction = "set transaction wait lock timeout 10";
        fb::Ref<Firebird::ITransaction> tra(other.get()->execute(&st, nullptr, 0, setTransaction.c_str(), 3, nullptr,
                                                                 nullptr, nullptr, nullptr));
        other.get()->execute(&st, tra.get(), 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&st);
        tra.releaseOwnership();
    }
};

TEST_F(ShortLivedStatements, AColumnAddedElsewhereIsSeenOnceTheKeptStatementHasAged) {
    const std::string all = "select * from t";
    run(all);
    ASSERT_EQ(rowsOf(run(all)).fields.size(), 1u);
    ASSERT_EQ(preparedTexts(), std::set<std::string>{all});
    runElsewhere("alter table t add b integer");
    // Until the kept one ages, a reply may still have the old columns.
    const auto until = std::chrono::steady_clock::now() + 10s;
    std::size_t columns = 1;
    while (columns == 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
        columns = rowsOf(run(all)).fields.size();
    }
    EXPECT_EQ(columns, 2u);
}

TEST_F(ShortLivedStatements, ATableDroppedElsewhereWaitsOnlyUntilTheIdleAttachmentsStatementHasAged) {
    const std::string all = "select * from t";
    run(all);
    run(all);
    ASSERT_EQ(preparedTexts(), std::set<std::string>{all});
    ASSERT_EQ(pool.idleCount(), 1u);
    // No request comes meanwhile: the pool frees the aged statement by itself.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(runElsewhere("drop table t"));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_TRUE(preparedTexts().empty());
    EXPECT_EQ(pool.idleCount(), 1u); // the attachment itself stays for the next request

    const Reply gone = run(all);
    ASSERT_TRUE(remote::isErrorPage(gone.body));
    EXPECT_NE(remote::extractServerMessage(gone.body).find("T"), std::string::npos);
}

} // namespace
} // namespace kestros::webserver

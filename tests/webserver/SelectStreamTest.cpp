#include "data/fb/DatabaseError.h"
#include "data/fb/FbStatement.h"
#include "data/packet/PacketStream.h"
#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "support/ScratchDatabase.h"
#include "webserver/SelectStream.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace kestros::webserver {
namespace {

std::string inflated(const std::string& z) {
    z_stream s{};
    inflateInit(&s);
    std::string out;
    char chunk[65536];
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    s.avail_in = static_cast<uInt>(z.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - s.avail_out);
    }
    EXPECT_EQ(rc, Z_STREAM_END) << (s.msg ? s.msg : "");
    EXPECT_EQ(s.avail_in, 0u) << "bytes after the stream";
    inflateEnd(&s);
    return out;
}

// What the server sends for a query must load as exactly the table the
// module's own Firebird fetcher gives, whichever way the rows go through it.
class ServedRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new test::ScratchDatabase("served.fdb");
        db->run("create table t (id integer not null primary key, name varchar(30), code char(4), "
                "amount double precision, pct numeric(9,2), dt date, tm time, ts timestamp, "
                "flag boolean, big bigint, small smallint, memo blob sub_type text, bin blob)");
        db->run("execute block as declare i int = 0; begin while (i < 40000) do begin "
                "insert into t (id, name, code, amount, pct, dt, tm, ts, flag, big, small) values (:i, "
                "iif(mod(:i, 7) = 0, null, 'Ação ' || :i), iif(mod(:i, 3) = 0, null, 'C' || mod(:i, 10)), "
                ":i / 3.0, mod(:i, 1000) / 100.0, dateadd(:i day to date '2020-01-01'), "
                "dateadd(:i second to time '00:00:00'), dateadd(:i minute to timestamp '2020-01-01 00:00'), "
                "mod(:i, 2) = 0, :i * 1000000000, mod(:i, 30000)); i = i + 1; end end");
        db->run("update t set memo = 'texto longo ' || id, bin = x'00FF10' where id < 50");
    }
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }

    ServedRows() : pool(PoolOptions{}) {}

    std::shared_ptr<SelectStream> select(const std::string& sql, int level) {
        AttachmentPool::Lease lease = pool.acquire(Credentials{db->path(), "SYSDBA", "x"});
        fb::Transaction tra = fb::Transaction::start(lease.attachment());
        fb::Status st;
        fb::Ref<Firebird::IStatement> stmt(lease.attachment().get()->prepare(
            &st, tra.get(), 0, sql.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        return std::make_shared<SelectStream>(std::move(lease), std::move(tra), std::move(stmt), level);
    }

    // The body as it goes out: whole when the first batch held every row,
    // written piece by piece otherwise.
    std::string body(const std::string& sql, int level, bool* streamed = nullptr) {
        auto s = select(sql, level);
        if (streamed)
            *streamed = !s->fetchedAll();
        if (s->fetchedAll())
            return s->wholeBody();
        std::string out;
        EXPECT_TRUE(s->writeTo([&](std::string_view b) {
            out.append(b);
            return true;
        }));
        return out;
    }

    // The module's local fetch of the same rows.
    static TableData fetchedByTheModule(const std::string& sql) {
        fb::Attachment att = db->attach();
        fb::Transaction tra = fb::Transaction::start(att);
        TableData t = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
        tra.commit();
        return t;
    }

    void expectSameAsTheModule(const std::string& sql, bool expectStreamed) {
        const TableData expected = fetchedByTheModule(sql);
        for (const int level : {0, 1}) {
            bool streamed = false;
            const std::string sent = body(sql, level, &streamed);
            EXPECT_EQ(streamed, expectStreamed) << sql;
            const std::string packet = level ? inflated(sent) : sent;
            EXPECT_EQ(packet::encode(packet::decode(packet)), packet::encode(expected)) << sql << ", level " << level;
        }
    }

    static test::ScratchDatabase* db;
    AttachmentPool pool;
};

test::ScratchDatabase* ServedRows::db = nullptr;

TEST_F(ServedRows, ManyRowsFetchedOnOneThreadAndSentFromAnotherMatchTheModulesFetcher) {
    expectSameAsTheModule("select id, name, code, amount, pct, dt, tm, ts, flag, big, small from t order by id", true);
    expectSameAsTheModule("select * from t order by id", true); // blobs: one thread throughout
}

TEST_F(ServedRows, FewOrNoRowsMatchTheModulesFetcher) {
    expectSameAsTheModule("select * from t where id < 100 order by id", false);
    expectSameAsTheModule("select id, id, name as \"NAME\", 1, null from t where id < 3", false);
    expectSameAsTheModule("select * from t where id < 0", false);
}

TEST_F(ServedRows, CompressedOnTheWayALedgerLikeResultShrinksSeveralTimes) {
    const std::string sql = "select id, name, code, amount, pct, dt, tm, ts, flag, big, small from t";
    EXPECT_LT(body(sql, 1).size() * 3, body(sql, 0).size());
}

// Row 30000 fails, after blocks went out: the stream ends with the error page
// (compressed like the rest when asked for), never with a row count.
TEST_F(ServedRows, AFailureAfterTheFirstBlocksEndsTheStreamWithTheErrorPage) {
    for (const int level : {0, 1}) {
        auto s = select("select id, 1 / (id - 30000) from t order by id", level);
        ASSERT_FALSE(s->fetchedAll());
        std::string out;
        EXPECT_TRUE(s->writeTo([&](std::string_view b) {
            out.append(b);
            return true;
        }));
        packet::StreamDecoder d;
        d.feed(level ? inflated(out) : out);
        ASSERT_TRUE(d.failure()) << level;
        EXPECT_NE(remote::extractServerMessage(*d.failure()).find("divide by zero"), std::string::npos);
        EXPECT_EQ(s->outcome(), "select, erro do banco 335544321 depois de 16384 linhas");
    }
    // When it fails before the first rows are in, the caller answers the plain error page.
    EXPECT_THROW(select("select 1 / 0 from t", 0), DatabaseError);
}

TEST_F(ServedRows, AClientThatStopsTakingBytesStopsTheStream) {
    auto s = select("select * from t order by id", 0);
    std::size_t taken = 0;
    EXPECT_FALSE(s->writeTo([&](std::string_view b) {
        taken += b.size();
        return taken < 100000;
    }));
    EXPECT_NE(s->outcome().find("cliente saiu"), std::string::npos) << s->outcome();
}

} // namespace
} // namespace kestros::webserver

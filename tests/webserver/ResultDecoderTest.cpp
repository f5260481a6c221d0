#include "data/fb/DatabaseError.h"
#include "data/fb/FbStatement.h"
#include "data/packet/ResultPacket.h"
#include "support/ScratchDatabase.h"
#include "webserver/PacketCompressor.h"
#include "webserver/RowFetcher.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace kestros::webserver {
namespace {

// The server's fetch must give exactly the table the module's own Firebird
// fetcher gives, whichever path the rows take through it.
class ServerFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new test::ScratchDatabase("fetch.fdb");
        db->run("create table t (id integer not null primary key, name varchar(30), code char(4), "
                "amount double precision, pct numeric(9,2), dt date, tm time, ts timestamp, "
                "flag boolean, big bigint, small smallint, memo blob sub_type text, bin blob)");
        db->run("execute block as declare i int = 0; begin while (i < 10000) do begin "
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

    // Both fetchers on one attachment and transaction.
    void expectSameTable(const std::string& sql, bool compress) {
        fb::Attachment att = db->attach();
        fb::Transaction tra = fb::Transaction::start(att);
        const TableData expected = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});

        fb::Status st;
        fb::Ref<Firebird::IStatement> stmt(att.get()->prepare(&st, tra.get(), 0, sql.c_str(), 3,
                                                             Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        PacketCompressor compressor(1);
        const TableData got = fetchAllRows(*att.get(), *tra.get(), *stmt.get(), compress ? &compressor : nullptr);
        const std::string packet = packet::encode(expected);
        EXPECT_EQ(packet::encode(got), packet) << sql;
        if (compress) {
            const std::string z = compressor.finish(got);
            std::string out(packet.size(), '\0');
            uLongf n = static_cast<uLongf>(out.size());
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(z.data()),
                                 static_cast<uLong>(z.size())),
                      Z_OK);
            out.resize(n);
            EXPECT_EQ(out, packet) << sql;
        }
    }

    static test::ScratchDatabase* db;
};

test::ScratchDatabase* ServerFetch::db = nullptr;

TEST_F(ServerFetch, ManyRowsDecodedOnASecondThreadMatchTheModulesFetcher) {
    expectSameTable("select id, name, code, amount, pct, dt, tm, ts, flag, big, small from t order by id", false);
    expectSameTable("select id, name, code, amount, pct, dt, tm, ts, flag, big, small from t order by id", true);
}

TEST_F(ServerFetch, FewRowsAndBlobColumnsMatchTheModulesFetcher) {
    expectSameTable("select * from t where id < 100 order by id", true);
    expectSameTable("select * from t order by id", false); // blobs: one thread throughout
    expectSameTable("select id, id, name as \"NAME\", 1, null from t where id < 3", false);
    expectSameTable("select * from t where id < 0", true);
}

TEST_F(ServerFetch, AFailingFetchRaisesTheServersError) {
    fb::Attachment att = db->attach();
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Status st;
    // Fails on the row where the division reaches zero, well into the fetch.
    const char* sql = "select id, 1 / (id - 9000) from t order by id";
    fb::Ref<Firebird::IStatement> stmt(att.get()->prepare(&st, tra.get(), 0, sql, 3, 0));
    EXPECT_THROW(fetchAllRows(*att.get(), *tra.get(), *stmt.get(), nullptr), DatabaseError);
}

} // namespace
} // namespace kestros::webserver

/*
 * Tests the Firebird layer against a real scratch database, from attaching to reading rows back.
 * Statements are prepared on an attachment and a transaction, run with typed parameters, and their
 * results fetched into a TableData whose cells are compared. The small table covers value kinds
 * and errors; the large one is fetched whole and again in slices, so that both ways of decoding
 * can be compared. The last tests cover attaching itself, where failures must surface as
 * DatabaseError.
 */
#include "data/fb/DatabaseError.h"
#include "data/table/Errors.h"
#include "data/fb/FbStatement.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestros::fb {
namespace {

// Every test gets its own database with an empty table. The insert below gives its values by
// position, so they must keep the order of these columns.
class FbStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.run("create table t (id integer not null primary key, name varchar(30), code char(4), "
               "amount double precision, pct numeric(9,2), dt date, tm time, ts timestamp, memo blob sub_type text, "
               "flag boolean, big bigint, small smallint)");
    }
    test::ScratchDatabase db;
};

TEST_F(FbStatementTest, ValuesOfEveryKindRoundTrip) {
    Attachment att = db.attach();
    Transaction tra = Transaction::start(att);
    const DateTime day = DateTime::fromDate(2024, 3, 5);
    const DateTime when = DateTime::fromParts(2024, 3, 5, 13, 45, 10, 250);
    // The values are picked for their edges: accents and an apostrophe, a code shorter than its
    // CHAR(4), a third decimal for a column with two, a memo longer than the 65535 bytes of one
    // blob segment, and 2 to the power 40, which does not fit 32 bits.
    Statement::prepare(att, tra, "insert into t values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .execute(tra, {{DataType::Integer, 1},
                       {DataType::String, "Ação O'Brien"},
                       {DataType::String, "AB"},
                       {DataType::Float, -1234.5},
                       {DataType::Float, 12.345},
                       {DataType::Date, day},
                       {DataType::Time, when},
                       {DataType::DateTime, when},
                       {DataType::Memo, std::string(70000, 'x')},
                       {DataType::Boolean, true},
                       {DataType::LargeInt, std::int64_t{1} << 40},
                       {DataType::SmallInt, -7}});
    // Names the key alone, so the other eleven columns of this row are NULL.
    Statement::prepare(att, tra, "insert into t (id) values (?)").execute(tra, {{DataType::Integer, 2}});
    tra.commit();

    // Started after the commit, so the rows are visible to it and come from the database, not from
    // the writer's own transaction.
    Transaction read = Transaction::start(att);
    TableData data = Statement::prepare(att, read, "select * from t order by id").fetchAll(read, {});
    ASSERT_EQ(data.rowCount, 2u);
    ASSERT_EQ(data.fields.size(), 12u);
    // Firebird folds unquoted names to upper case, hence NAME for a column created as name.
    EXPECT_EQ(data.fields[1].name, "NAME");
    EXPECT_EQ(data.fields[1].type, DataType::String);
    EXPECT_EQ(data.fields[1].size, 30);
    EXPECT_EQ(data.fields[1].origin, "\"T\".\"NAME\"");
    EXPECT_EQ(data.fields[4].type, DataType::BCD);
    // The scale is negative as in Firebird's own descriptors: two decimal places are -2.
    EXPECT_EQ(data.fields[4].scale, -2);

    EXPECT_EQ(data.value(0, 1).asString(), "Ação O'Brien");
    EXPECT_EQ(data.value(0, 2).asString(), "AB"); // CHAR padding is no data
    EXPECT_DOUBLE_EQ(data.value(0, 3).asDouble(), -1234.5);
    EXPECT_DOUBLE_EQ(data.value(0, 4).asDouble(), 12.35); // rounded to the column's two places
    EXPECT_EQ(data.value(0, 5).asDateTime(), day);
    // The parameter carried a full date and time, but a TIME column keeps just 13:45:10.250.
    EXPECT_EQ(data.value(0, 6).asDateTime(), when.timeOnly());
    EXPECT_EQ(data.value(0, 7).asDateTime(), when);
    EXPECT_EQ(data.value(0, 8).asString().size(), 70000u);
    EXPECT_TRUE(data.value(0, 9).asBoolean());
    EXPECT_EQ(data.value(0, 10).asInt64(), std::int64_t{1} << 40);
    EXPECT_EQ(data.value(0, 11).asInteger(), -7);
    // Starts at 1 to skip the key, which is the one column that was given.
    for (std::size_t c = 1; c < 12; ++c)
        EXPECT_TRUE(data.value(1, c).isNull()) << data.fields[c].name;
}

TEST_F(FbStatementTest, ErrorsCarryTheServersMessage) {
    Attachment att = db.attach();
    Transaction tra = Transaction::start(att);
    try {
        (void)Statement::prepare(att, tra, "select * from no_such_table");
        FAIL() << "prepared a statement on a missing table";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Table unknown"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_TABLE"), std::string::npos) << e.what();
        // -204 is the SQL code Firebird gives for an unknown table; the text alone would not show
        // that the code was passed on.
        EXPECT_EQ(e.sqlCode(), -204);
    }
    // One prepared statement serves all four calls: a failed execution must leave both it and the
    // transaction fit for the next.
    auto insert = Statement::prepare(att, tra, "insert into t (id) values (?)");
    insert.execute(tra, {{DataType::Integer, 1}});
    EXPECT_THROW(insert.execute(tra, {{DataType::Integer, 1}}), DatabaseError); // primary key
    EXPECT_THROW(insert.execute(tra, {{DataType::Integer, Value()}}), DatabaseError); // not null
    // One placeholder and no value is a mistake of the caller, reported with another error type
    // than the server's refusals above.
    EXPECT_THROW(insert.execute(tra, {}), DataSetError);
}

// A result of more than a few thousand rows is decoded on a second thread
// while the first one fetches; this one is long enough for that, with texts
// long enough to go several times round the buffers between the two, and a
// NULL in every column now and then. Read in slices of fewer rows than that
// (decoded where they are fetched), it must come out the same.
class FbLargeFetchTest : public ::testing::Test {
protected:
    static constexpr int kRows = 40000;
    // Must divide kRows, because each slice is expected to be full: 40000 rows make ten slices.
    static constexpr int kSlice = 4000;

    static std::string pattern() {
        std::string p;
        // Seven bytes are added at a time, so it stops at 602 bytes, or 430 characters. That has
        // to stay above the 300 characters that firstCharacters is asked for.
        while (p.size() < 600)
            p += "ação-";
        return p; // 2 bytes a character for 2 in 5 of them
    }
    static std::string firstCharacters(int n) {
        const std::string p = pattern();
        std::size_t bytes = 0;
        // Steps over whole UTF-8 characters so that none is cut. A byte from 0xC0 up starts a
        // two-byte character here, as the pattern holds no longer ones: three characters take 1 +
        // 2 + 2 = 5 bytes. The cast is needed because a plain char may be signed, which would make
        // such a byte negative.
        for (int chars = 0; chars < n; ++chars)
            bytes += (static_cast<unsigned char>(p[bytes]) >= 0xC0) ? 2 : 1;
        return p.substr(0, bytes);
    }
    // Repeats in C++ the length used in the insert below, and the two must change together.
    // Lengths run from 0 to 300: row 5 gets 185 characters.
    static std::string nameOf(int i) { return firstCharacters((i * 37) % 301); }

    void SetUp() override {
        db.run("create table big (id integer not null primary key, name varchar(300), code char(6), "
               "amount double precision, pct numeric(9,2), dt date, tm time, ts timestamp, flag boolean, "
               "big bigint, small smallint)");
        Attachment att = db.attach();
        Transaction tra = Transaction::start(att);
        // The loop runs inside the server, so 40000 rows cost one call. The ten nullable columns
        // use ten different primes for their NULLs, which keeps the gaps from falling in the same
        // rows each time.
        Statement::prepare(att, tra,
                           "execute block (p varchar(300) = ?) as declare i integer = 0; begin "
                           "while (i < " + std::to_string(kRows) + ") do begin "
                           "insert into big values (:i, "
                           "iif(mod(:i, 7) = 3, null, substring(:p from 1 for mod(:i * 37, 301))), "
                           "iif(mod(:i, 11) = 5, null, 'C' || mod(:i, 1000)), "
                           "iif(mod(:i, 13) = 0, null, :i * 0.5 - 1000), "
                           "iif(mod(:i, 17) = 1, null, mod(:i, 100000) / 100.00), "
                           "iif(mod(:i, 19) = 2, null, dateadd(mod(:i, 3000) day to date '2020-01-01')), "
                           "iif(mod(:i, 23) = 4, null, dateadd(mod(:i, 86400) second to time '00:00:00')), "
                           "iif(mod(:i, 29) = 6, null, dateadd(:i second to timestamp '2021-06-01 00:00:00')), "
                           "iif(mod(:i, 31) = 7, null, mod(:i, 2) = 0), "
                           "iif(mod(:i, 37) = 8, null, :i * cast(1000003 as bigint)), "
                           "iif(mod(:i, 41) = 9, null, mod(:i, 30000) - 15000)); "
                           "i = i + 1; end end")
            .execute(tra, {{DataType::String, firstCharacters(300)}});
        tra.commit();
    }
    test::ScratchDatabase db;
};

TEST_F(FbLargeFetchTest, RowsDecodedBesideTheFetchAreTheRowsDecodedInSlices) {
    Attachment att = db.attach();
    Transaction tra = Transaction::start(att);
    std::vector<std::size_t> reports;
    const TableData whole = Statement::prepare(att, tra, "select * from big order by id")
                                .fetchAll(tra, {}, [&](std::size_t rows) { reports.push_back(rows); });
    ASSERT_EQ(whole.rowCount, std::size_t{kRows});
    ASSERT_FALSE(reports.empty());
    // Progress must come in order and at exact multiples of the step, with none skipped or
    // repeated.
    for (std::size_t k = 0; k < reports.size(); ++k)
        EXPECT_EQ(reports[k], (k + 1) * kRowProgressStep);

    for (int from = 0; from < kRows; from += kSlice) {
        // ROWS counts from 1 and includes both ends, so the first slice is 1 to 4000 and the last
        // 36001 to 40000.
        const TableData slice =
            Statement::prepare(att, tra, "select * from big order by id rows " + std::to_string(from + 1) + " to " +
                                             std::to_string(from + kSlice))
                .fetchAll(tra, {});
        ASSERT_EQ(slice.rowCount, std::size_t{kSlice});
        // Both queries order by id, so row r of a slice is row from + r of the whole. The
        // assertion is fatal because one shift would otherwise report up to 440000 cells.
        for (std::size_t r = 0; r < slice.rowCount; ++r)
            for (std::size_t c = 0; c < slice.columns.size(); ++c)
                ASSERT_EQ(whole.value(from + r, c), slice.value(r, c)) << "row " << from + r << ", column " << c;
    }
    // And what both say is what was stored.
    for (const int i : {0, 3, 4097, 5005, 39999}) {
        EXPECT_EQ(whole.value(i, 0).asInteger(), i);
        EXPECT_EQ(whole.value(i, 1).isNull() ? "NULL" : whole.value(i, 1).asString(), i % 7 == 3 ? "NULL" : nameOf(i));
        EXPECT_EQ(whole.value(i, 2).isNull() ? "NULL" : whole.value(i, 2).asString(),
                  i % 11 == 5 ? "NULL" : "C" + std::to_string(i % 1000));
    }
}

// A fetch that fails half way, when the rows already go to the second thread,
// fails with the server's message and leaves the attachment usable.
TEST_F(FbLargeFetchTest, AFetchThatFailsHalfWayReportsTheServersError) {
    Attachment att = db.attach();
    Transaction tra = Transaction::start(att);
    // The divisor is zero at id 30000, after 30000 rows that can be computed, so the error arrives
    // while fetching and not while preparing.
    try {
        (void)Statement::prepare(att, tra, "select id, name, 1 / (id - 30000) from big order by id").fetchAll(tra, {});
        FAIL() << "divided by zero without an error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("divide by zero"), std::string::npos) << e.what();
    }
    // Runs on the same attachment and transaction as the failed fetch, so both must have survived
    // it.
    EXPECT_EQ(Statement::prepare(att, tra, "select count(*) from big").fetchAll(tra, {}).value(0, 0).asInt64(), kRows);
}

TEST(FbAttachment, MissingDatabaseFileFailsWithFirebirdsMessage) {
    // The directory is new and holds no such file, so attaching has nothing to open.
    test::TempDir dir;
    try {
        (void)Attachment::attach((dir / "missing.fdb").string(), test::ScratchDatabase::options());
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.fdb"), std::string::npos) << e.what();
    }
}

// Firebird reads names and credentials as C strings, so a NUL would cut them:
// "existing.fdb\0other" would open existing.fdb, and a password cut at a NUL
// is a shorter one. Such values are refused before Firebird sees them.
TEST(FbAttachment, ANulInTheNameOrTheCredentialsIsRefusedNotCut) {
    test::ScratchDatabase db;
    AttachOptions withNulPassword = test::ScratchDatabase::options();
    // The length is passed because a string built from the literal alone would end at the NUL. It
    // counts the NUL too: 9 + 1 + 4 here, 6 + 1 for the user and 1 + 10 for the file name.
    withNulPassword.password = std::string("masterkey\0more", 14);
    AttachOptions withNulUser = test::ScratchDatabase::options();
    withNulUser.user = std::string("SYSDBA\0", 7);
    const std::string cutName = db.path() + std::string("\0.outro.fdb", 11);
    // Each case has its NUL in one place and is valid otherwise. The database exists, so a value
    // cut at the NUL could not hide behind a missing file.
    for (const auto& [name, options] : {std::pair{cutName, test::ScratchDatabase::options()},
                                        std::pair{db.path(), withNulPassword}, std::pair{db.path(), withNulUser}}) {
        try {
            (void)Attachment::attach(name, options);
            // Not fatal, so the remaining cases are still tried.
            ADD_FAILURE() << "attached with a NUL in the name or the credentials";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("caractere nulo"), std::string::npos) << e.what();
        }
    }
    // Creating goes by the same rule: cut at the NUL, the name would be that of the existing
    // database.
    EXPECT_THROW((void)Attachment::create(cutName, test::ScratchDatabase::options()), DatabaseError);
}

} // namespace
} // namespace kestros::fb

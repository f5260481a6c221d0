/*
 * Runs statements and attachments against a real Firebird server. A test attaches to a scratch
 * database, starts a transaction, prepares SQL against both, and then executes or fetches within
 * that transaction. The fixture tests share one table layout, and parameters and result columns
 * are matched to it by position. Failures are expected as exceptions: DatabaseError carrying text
 * that can be searched, and DataSetError when the parameters do not fit the statement. The
 * attachment tests need no table and check what happens before any statement exists.
 */
#include "data/fb/DatabaseError.h"
#include "data/table/Errors.h"
#include "data/fb/FbStatement.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace kestros::fb {
namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own database
// and an empty table T. Rows left by one test cannot reach another.
class FbStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The column order matters: the tests bind parameters and read cells by index, from id at
        // 0 to small at 11. A column added in the middle would shift those indexes.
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
    // One value is bound to both the TIME and the TIMESTAMP column. The first must keep only
    // 13:45:10.250 and the second the whole value, milliseconds included.
    const DateTime when = DateTime::fromParts(2024, 3, 5, 13, 45, 10, 250);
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
    // Only id is given, so the server fills the other eleven columns with NULL for the loop at the
    // end to check.
    Statement::prepare(att, tra, "insert into t (id) values (?)").execute(tra, {{DataType::Integer, 2}});
    // The rows must be committed before the reading transaction starts, because another
    // transaction does not see uncommitted rows.
    tra.commit();

    Transaction read = Transaction::start(att);
    // Without the order by, the server could return the rows either way round, and the checks rely
    // on row 0 being the full one.
    TableData data = Statement::prepare(att, read, "select * from t order by id").fetchAll(read, {});
    ASSERT_EQ(data.rowCount, 2u);
    ASSERT_EQ(data.fields.size(), 12u);
    // Firebird stores unquoted identifiers in upper case, so the name created as name comes back
    // as NAME.
    EXPECT_EQ(data.fields[1].name, "NAME");
    EXPECT_EQ(data.fields[1].type, DataType::String);
    EXPECT_EQ(data.fields[1].size, 30);
    EXPECT_EQ(data.fields[1].origin, "\"T\".\"NAME\"");
    // The value was bound as Float, but the type read back follows the column: numeric(9,2) is
    // BCD, with its two decimal places given as scale -2.
    EXPECT_EQ(data.fields[4].type, DataType::BCD);
    EXPECT_EQ(data.fields[4].scale, -2);

    EXPECT_EQ(data.value(0, 1).asString(), "Ação O'Brien");
    EXPECT_EQ(data.value(0, 2).asString(), "AB"); // CHAR padding is no data
    EXPECT_DOUBLE_EQ(data.value(0, 3).asDouble(), -1234.5);
    EXPECT_DOUBLE_EQ(data.value(0, 4).asDouble(), 12.35); // rounded to the column's two places
    EXPECT_EQ(data.value(0, 5).asDateTime(), day);
    EXPECT_EQ(data.value(0, 6).asDateTime(), when.timeOnly());
    EXPECT_EQ(data.value(0, 7).asDateTime(), when);
    // 70000 bytes is more than the 65535 a single Firebird blob segment can hold, so the text only
    // survives if it is put together from several pieces.
    EXPECT_EQ(data.value(0, 8).asString().size(), 70000u);
    EXPECT_TRUE(data.value(0, 9).asBoolean());
    // 2^40 does not fit in 32 bits, so a narrowing anywhere on the way would show here.
    EXPECT_EQ(data.value(0, 10).asInt64(), std::int64_t{1} << 40);
    EXPECT_EQ(data.value(0, 11).asInteger(), -7);
    // Starts at 1 because column 0 holds the id, which is 2 and not NULL.
    for (std::size_t c = 1; c < 12; ++c)
        EXPECT_TRUE(data.value(1, c).isNull()) << data.fields[c].name;
}

TEST_F(FbStatementTest, ErrorsCarryTheServersMessage) {
    Attachment att = db.attach();
    Transaction tra = Transaction::start(att);
    try {
        (void)Statement::prepare(att, tra, "select * from no_such_table");
        // FAIL returns from the test at once. Without it, a prepare that wrongly succeeds would
        // leave the catch block unvisited and the test green.
        FAIL() << "prepared a statement on a missing table";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Table unknown"), std::string::npos) << e.what();
        // The missing name was typed in lower case and is reported in upper case, as the server
        // folded it.
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_TABLE"), std::string::npos) << e.what();
        EXPECT_EQ(e.sqlCode(), -204);
    }
    // A single prepared statement serves all the executions below, so it must remain usable, along
    // with its transaction, after an execution has failed.
    auto insert = Statement::prepare(att, tra, "insert into t (id) values (?)");
    insert.execute(tra, {{DataType::Integer, 1}});
    EXPECT_THROW(insert.execute(tra, {{DataType::Integer, 1}}), DatabaseError); // primary key
    // An empty Value is NULL. It still carries the Integer type, so this reaches the column's not
    // null rule instead of failing for a missing parameter.
    EXPECT_THROW(insert.execute(tra, {{DataType::Integer, Value()}}), DatabaseError); // not null
    // No values for one placeholder is a mismatch in the call itself, hence DataSetError.
    EXPECT_THROW(insert.execute(tra, {}), DataSetError);
}

TEST(FbAttachment, MissingDatabaseFileFailsWithFirebirdsMessage) {
    // A fresh directory in which nothing creates the file, so the attach has to fail on the name
    // alone.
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
    // A real database is needed here: a name cut at the NUL would then open successfully, which is
    // the outcome the test must be able to notice.
    test::ScratchDatabase db;
    AttachOptions withNulPassword = test::ScratchDatabase::options();
    // The length is passed because the constructor from a plain C string would itself stop at the
    // NUL. It counts 9 characters, the NUL and 4 more, 14 in all.
    withNulPassword.password = std::string("masterkey\0more", 14);
    AttachOptions withNulUser = test::ScratchDatabase::options();
    // The NUL is the last character here, so a cut would leave a valid user name and go unnoticed.
    withNulUser.user = std::string("SYSDBA\0", 7);
    // Again the length counts the NUL: 1 + 10 = 11. Cut there, the name would be exactly
    // db.path().
    const std::string cutName = db.path() + std::string("\0.outro.fdb", 11);
    // Each pair spoils one value and leaves the others good, so a refusal can only come from the
    // spoiled one.
    for (const auto& [name, options] : {std::pair{cutName, test::ScratchDatabase::options()},
                                        std::pair{db.path(), withNulPassword}, std::pair{db.path(), withNulUser}}) {
        try {
            (void)Attachment::attach(name, options);
            // ADD_FAILURE records the problem and carries on, so the remaining pairs are still
            // tried, where FAIL would end the test.
            ADD_FAILURE() << "attached with a NUL in the name or the credentials";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("caractere nulo"), std::string::npos) << e.what();
        }
    }
    // Creation has to refuse the name as well, since the cut form points at a database that
    // already exists.
    EXPECT_THROW((void)Attachment::create(cutName, test::ScratchDatabase::options()), DatabaseError);
}

} // namespace
} // namespace kestros::fb

/*
 * Loads many rows into a ledger with fillLargeLedger() and checks the rows and the state of the
 * database afterwards. Each test first creates a main database with a small profile, then loads
 * into it and reads the result through separate attachments. The parameter cases vary the
 * statement size and whether the ledger starts empty; the last test makes a load fail and expects
 * the same intact indexes and forced writes.
 */
#include "data/fb/DatabaseError.h"
#include "schema/DemoData.h"
#include "support/TempDir.h"
#include "tests/schema/DbQuery.h"

#include <gtest/gtest.h>

namespace kestros::demo {
namespace {

using test::count;
using test::scalar;

struct LoadCase {
    const char* name;
    unsigned rowsPerStatement;
    bool ledgerHasRows; // the primary key stays in place then
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LargeLedgerTest : public ::testing::TestWithParam<LoadCase> {};

// Row counts that are no multiple of the statement or transaction size, so
// the partial batches at each end are exercised.
TEST_P(LargeLedgerTest, LoadsEveryRowAndLeavesTheDatabaseAsItWas) {
    test::TempDir dir;
    const std::string path = (dir / "large.fdb").string();
    MainProfile profile;
    profile.today = DateTime::fromDate(2023, 6, 30);
    profile.months = 1;
    profile.payees = 12;
    // Five entries a day or none decides whether the load meets existing rows; payees are created
    // either way, as the loaded rows refer to them.
    profile.entriesPerDay = GetParam().ledgerHasRows ? 5 : 0;
    profile.salesPerDay = 0;
    const MainStats made = createMainDatabase(path, profile);

    LargeLedgerOptions options;
    options.lastDay = DateTime::fromDate(2024, 1, 10); // later than the profile's rows: no clash
    options.rowsPerDay = 300;
    // With 7 rows a statement, 4321 rows are 617 full blocks and one of 2. With 1000 rows a
    // transaction they are four full ones and a rest of 321.
    options.rowsPerStatement = GetParam().rowsPerStatement;
    options.rowsPerTransaction = 1000;
    std::size_t lastReported = 0;
    std::size_t reports = 0;
    // Progress may repeat a value but never go back, and the total stays the requested count. The
    // last report must reach that total.
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 4321u);
        EXPECT_GE(done, lastReported);
        lastReported = done;
        ++reports;
    };
    const LargeLedgerStats stats = fillLargeLedger(path, 4321, options);

    EXPECT_EQ(stats.rows, 4321u);
    EXPECT_EQ(lastReported, 4321u);
    EXPECT_GE(reports, 2u);
    EXPECT_EQ(stats.lastDay, options.lastDay);
    // 14 days of 300 hold 4200 rows, so 4321 need a 15th day; counting back 14 from 2024-01-10
    // gives 2023-12-27.
    EXPECT_EQ(stats.firstDay.days, options.lastDay.days - 14); // 15 days of at most 300
    EXPECT_EQ(count(path, "select count(*) from kestros"), static_cast<std::int64_t>(4321 + made.ledgerRows));
    // The rows are spread over the days rather than filling each to 300: 4321 / 15 is 288, with
    // one row left over for another day.
    EXPECT_EQ(count(path, "select count(*) from kestros where DATA = '2024-01-10'"), 288);
    // AND binds tighter than OR, so this finds rows after the last day or in the gap between the
    // profile's rows and the first loaded day.
    EXPECT_EQ(count(path, "select count(*) from kestros where DATA > '2024-01-10' or DATA < '2023-12-27' and "
                          "DATA > '2023-06-30'"),
              0);
    EXPECT_EQ(count(path, "select count(*) from kestros where char_length(CODDH) <> 20"), 0);
    EXPECT_EQ(count(path, "select count(*) from kestros k where not exists "
                          "(select 1 from favorecidos_kestros f where f.CODIGO = k.CODIGO_FAVORECIDO)"),
              0);

    // Every index is back and in use; forced writes are on again.
    EXPECT_EQ(count(path, "select count(*) from RDB$INDICES where RDB$RELATION_NAME = 'KESTROS' and "
                          "coalesce(RDB$INDEX_INACTIVE, 0) = 0"),
              3);
    EXPECT_EQ(count(path, "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = 'KESTROS' "
                          "and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              1);
    // Read from a new attachment, so it shows the setting stored in the database and not the
    // loader's own connection.
    EXPECT_EQ(scalar(path, "select MON$FORCED_WRITES from MON$DATABASE").asInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Loads, LargeLedgerTest,
                         ::testing::Values(LoadCase{"SingleInsertsIntoAnEmptyLedger", 1, false},
                                           LoadCase{"BlocksIntoAnEmptyLedger", 7, false},
                                           LoadCase{"BlocksAppendedToALedger", 7, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(LargeLedger, AClashingRowFailsTheLoadButLeavesTheIndexesOn) {
    test::TempDir dir;
    const std::string path = (dir / "large.fdb").string();
    MainProfile profile;
    profile.today = DateTime::fromDate(2024, 1, 10);
    profile.months = 1;
    profile.payees = 8;
    // No entries from the profile, so the 300 rows counted at the end can come only from the first
    // load.
    profile.entriesPerDay = 0;
    createMainDatabase(path, profile);
    LargeLedgerOptions options;
    options.lastDay = profile.today;
    options.rowsPerDay = 100;
    fillLargeLedger(path, 300, options);
    // The same seed and days again: the very first CODDH exists already.
    EXPECT_THROW(fillLargeLedger(path, 300, options), DatabaseError);
    // Still 300: the failed load has left none of its rows behind.
    EXPECT_EQ(count(path, "select count(*) from kestros"), 300);
    // The index flag may be null for an active index, so coalesce reads null as 0. All three must
    // be active even though the load ended in an exception.
    EXPECT_EQ(count(path, "select count(*) from RDB$INDICES where RDB$RELATION_NAME = 'KESTROS' and "
                          "coalesce(RDB$INDEX_INACTIVE, 0) = 0"),
              3);
    EXPECT_EQ(scalar(path, "select MON$FORCED_WRITES from MON$DATABASE").asInteger(), 1);
}

} // namespace
} // namespace kestros::demo

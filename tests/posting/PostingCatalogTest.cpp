/*
 * Creates small demo databases, adds the posting catalogue to them and checks that the rows are
 * added to the existing ones and that the new cost centres form groups the posting lookups can
 * count. Counts are taken before and after the call, so the test does not depend on how many rows
 * the demo data brings along.
 */
#include "posting/CostCentreTree.h"
#include "posting/PostingLookups.h"
#include "schema/DemoCatalog.h"
#include "schema/DemoData.h"
#include "support/TempDir.h"
#include "PostingWorld.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

// The large catalogue the posting benchmark opens the window on.
TEST(PostingCatalog, AddsCostCentresPayeesAndAccountsAfterWhatIsThere) {
    test::TempDir dir;
    const std::string main = (dir / "main.fdb").string(), support = (dir / "support.fdb").string();
    demo::MainProfile profile;
    profile.today = DateTime::fromDate(2024, 3, 5);
    profile.months = 1;
    // No entries or sales are generated, as only the catalogue tables matter here.
    profile.entriesPerDay = 0;
    profile.salesPerDay = 0;
    demo::createMainDatabase(main, profile);
    demo::createSupportDatabase(support, {{"BORVEX", main}});
    const test::PostingDatabase mainDb(main, demo::embeddedOptions()), supportDb(support, demo::embeddedOptions());
    const auto centresBefore = supportDb.count("select count(*) from centro_custos");
    const auto payeesBefore = mainDb.count("select count(*) from favorecidos_kestros");
    const auto accountsBefore = supportDb.count("select count(*) from contas_bancarias");

    // The first three numbers are the cost centres, payees and accounts to add, matching the
    // differences expected below.
    demo::addPostingCatalog(support, main, {120, 300, 40, 5});

    EXPECT_EQ(supportDb.count("select count(*) from centro_custos"), centresBefore + 120);
    EXPECT_EQ(mainDb.count("select count(*) from favorecidos_kestros"), payeesBefore + 300);
    // The distinct count also proves that no new payee name repeats another or an existing one.
    EXPECT_EQ(mainDb.count("select count(distinct nome) from favorecidos_kestros"), payeesBefore + 300);
    EXPECT_EQ(supportDb.count("select count(*) from contas_bancarias"), accountsBefore + 40);
    EXPECT_EQ(supportDb.count("select count(distinct conta) from contas_bancarias"), accountsBefore + 40);
    EXPECT_EQ(supportDb.count("select count(*) from centro_custos where codigo starting with '2.01.' and codigo >= '2.01.06'"), 120)
        << "the new centres follow the catalogue's own groups under the root";

    // Every new centre hangs in the posting tree under a group, and the
    // groups' leaves pass the leaf check.
    TTavikIBDatabase model;
    model.setDatabaseName(support);
    model.params() = {"user_name=SYSDBA", "password=masterkey"};
    // The 120 new centres split into 50 + 50 + 20 over the groups 06, 07 and 08. A code without
    // children counts as 1, which is how a leaf is told from a group.
    EXPECT_EQ(posting::leafCount(model, "2.01.06"), 50);
    EXPECT_EQ(posting::leafCount(model, "2.01.06.001"), 1);
    EXPECT_EQ(posting::leafCount(model, "2.01.07.049"), 1);
    EXPECT_EQ(posting::leafCount(model, "2.01.08"), 20); // the last group takes what is left
}

} // namespace
} // namespace kestros

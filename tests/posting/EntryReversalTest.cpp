// A reversal written straight through the posting rig: a post reversed, the
// one stamp of its two counter-records, what it refuses, and a failure that
// leaves nothing written.
#include "PostingWorld.h"

#include "data/format/DateTimeFormat.h"
#include "posting/EntryReversal.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

class EntryReversal : public ::testing::Test {
protected:
    void SetUp() override { world.writeSnapshots(); }

    // A post, its cash-book record carrying the entry's own stamp; its identifier.
    std::string posted() {
        EXPECT_EQ(rig->post(test::validEntry()), std::nullopt);
        // Row 0 is the post only while the ledger holds nothing else, so a test calls this before
        // it plants rows of its own.
        const std::string coddh = world.main().records("select CODDH from kestros")[0].at("CODDH").asString();
        // The first 18 characters are the stamp and the last two tell the table:
        // 202403030905070441PL in the ledger pairs with 202403030905070441MV in the cash book.
        world.main().run("update caixaempresarial set CODDH = '" + coddh.substr(0, 18) + "MV'");
        return coddh;
    }

    ReversalOutcome reverse(const std::string& coddh) {
        return reverseEntry(coddh, ReversalTarget{rig->mainDb, rig->query, rig->transaction, rig->clock}, {});
    }

    test::PostingWorld world;
    // Declared after the world it is built from, so it is also destroyed before it.
    std::unique_ptr<test::PostingRig> rig = std::make_unique<test::PostingRig>(world);
};

TEST_F(EntryReversal, APostIsReversedWithOneStampForBothCounterRecords) {
    const std::string original = posted();

    const ReversalOutcome outcome = reverse(original);
    ASSERT_FALSE(outcome.refused) << *outcome.refused;
    EXPECT_TRUE(outcome.withCashBook);
    // Ordering by CODDH puts the older stamp first, so index 1 is the counter-record.
    const auto ledger = world.main().records("select CODDH, VALOR, HISTORICO from kestros order by CODDH");
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[1].at("CODDH").asString(), outcome.written.coddh);
    // The debit of 150 stands in the ledger as -150, so its reversal is +150; the cash book keeps
    // amounts positive and turns DEB_CRE around instead.
    EXPECT_EQ(ledger[1].at("VALOR").asDouble(), 150.0);
    EXPECT_EQ(ledger[1].at("HISTORICO").asString(), "ESTORNO DE " + original + ": PGTO DE KESTRO: ANA");
    const auto cashBook = world.main().records("select CODDH, DEB_CRE, VALOR from caixaempresarial order by CODDH");
    ASSERT_EQ(cashBook.size(), 2u);
    EXPECT_EQ(cashBook[1].at("CODDH").asString(), outcome.written.coddh.substr(0, 18) + "MV") << "the entry's own stamp";
    EXPECT_EQ(cashBook[1].at("DEB_CRE").asString(), "CRÉDITO");
    EXPECT_EQ(cashBook[1].at("VALOR").asDouble(), 150.0);

    // The refusal names the day by the database's clock, not by the stamps, which say 2024-03-03.
    const DateTime today = world.main().records("select current_date as HOJE from rdb$database")[0].at("HOJE").asDateTime();
    // value_or("") makes a reversal that went through fail the comparison instead of dereferencing
    // an empty optional.
    EXPECT_EQ(reverse(original).refused.value_or(""),
              "já estornado em " + numericDate(today, DateOrder::DayMonthYear, "/"));
    EXPECT_EQ(reverse(outcome.written.coddh).refused.value_or(""), "este lançamento é um estorno");
    EXPECT_EQ(reverse("NAOEXISTE").refused.value_or(""), "o lançamento NAOEXISTE não está mais no razão");
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 2) << "nothing more written";
}

// A reversal is a post too: when another workstation took its stamp first,
// it goes again with the next one.
TEST_F(EntryReversal, AStampAnotherWorkstationTookFirstIsWrittenWithTheNextOne) {
    const std::string original = posted();
    // The post's stamp ends in 0421, so 0431 is the one the reversal tries first; stamps advance
    // by ten here, which gives 0441.
    world.main().run("insert into kestros (CODDH, CODIGO_FAVORECIDO, HISTORICO, VALOR) values "
                     "('202403030905070431PL', 7, 'OUTRA ESTAÇÃO', 1)");
    const ReversalOutcome outcome = reverse(original);
    ASSERT_FALSE(outcome.refused) << *outcome.refused;
    EXPECT_EQ(outcome.written.coddh, "202403030905070441PL");
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial where CODDH = '202403030905070441MV'"), 1);
}

TEST_F(EntryReversal, AFailingCounterRecordWritesNeither) {
    const std::string original = posted();
    world.main().run("create exception sem_caixa 'caixa fechado'");
    // Created after posted(), since the trigger would have failed that post too; the counts of 1
    // below are the original's own records.
    world.main().run("create trigger caixa_fechado for caixaempresarial before insert as begin exception sem_caixa; end");
    EXPECT_THROW(reverse(original), std::exception);
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 1);
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 1);
    EXPECT_FALSE(rig->transaction.inTransaction()) << "nothing left open";
}

} // namespace
} // namespace kestros

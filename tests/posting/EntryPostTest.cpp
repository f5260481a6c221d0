/*
 * Posts entries through a PostingRig against a real database and reads back what the ledger
 * (kestros) and the cash book (caixaempresarial) then hold. A post writes one row in each, both
 * identified by the same clock stamp with a different suffix, or only the ledger row when the cash
 * book is left out. The tests cover the stored values, the snapshots that supply dates and
 * suppliers, and the failures, after which neither table may keep anything of the post. SetUp has
 * to write the snapshots before a test posts.
 */
#include "PostingWorld.h"

#include "cache/SnapshotCache.h"
#include "data/fb/DatabaseError.h"
#include "data/format/EntryIdentifier.h"
#include "data/tavik/QnvConsts.h"
#include "posting/EntryPost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestros {
namespace {

// HOJE is the server's date read in the same row, so a test can compare DATA with it without using
// the workstation's clock.
constexpr const char* kLedgerRows =
    "select CODDH, DATA, HORA, CODIGO_FAVORECIDO, LOTE, HISTORICO, VALOR, USUARIO, DOCUMENTO, VENDA, MOTORISTA, "
    "CENTRO_CUSTO, current_date as HOJE from kestros order by CODDH";
constexpr const char* kCashBookRows = "select c.*, current_date as HOJE from caixaempresarial c order by CODDH";

// The fixture gives each test its own world and rig, so stamps start again from the same clock
// reading and the expected identifiers can be written out in full.
class EntryPost : public ::testing::Test {
protected:
    void SetUp() override { world.writeSnapshots(); }

    // Both helpers query the whole table anew at each call, so they show its state at that moment
    // and take no account of which test step wrote a row.
    std::vector<test::Record> ledger() const { return world.main().records(kLedgerRows); }
    std::vector<test::Record> cashBook() const { return world.main().records(kCashBookRows); }

    test::PostingWorld world;
    // Declared after world because it is built from it and has to be destroyed first. Both exist
    // before SetUp writes the snapshots.
    std::unique_ptr<test::PostingRig> rig = std::make_unique<test::PostingRig>(world);
};

TEST_F(EntryPost, WritesTheLedgerEntryAndItsCashBookRecord) {
    EntryFields f = test::validEntry();
    f.historico = "PGTO DE KESTRO: JOÃO D'ÁVILA";
    f.favorecido = "15";
    f.documento = "NF-12345678901234567"; // 20 characters
    f.despesa = "NT";
    // The fields are enabled, chosen and the chosen text; the "D" ends up in the cash book's
    // TPPAGTO.
    f.local = {true, true, "D"};
    ASSERT_EQ(rig->post(f), std::nullopt);

    const auto l = ledger();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].at("CODDH").asString(), "202403030905070421PL"); // the clock's first reading
    EXPECT_EQ(l[0].at("DATA"), l[0].at("HOJE"));                     // the server's date
    EXPECT_FALSE(l[0].at("HORA").isNull());
    EXPECT_EQ(l[0].at("USUARIO").asString(), "SYSDBA");
    EXPECT_EQ(l[0].at("CODIGO_FAVORECIDO").asInteger(), 15);
    EXPECT_EQ(l[0].at("HISTORICO").asString(), "PGTO DE KESTRO: JOÃO D'ÁVILA");
    // The entry is a debit of 150, so the ledger holds it as a negative amount, while the cash
    // book row below keeps 150 and says DÉBITO in DEB_CRE.
    EXPECT_EQ(l[0].at("VALOR").asDouble(), -150.0);
    EXPECT_EQ(l[0].at("DOCUMENTO").asString(), "NF-12345678901234567");
    EXPECT_EQ(l[0].at("CENTRO_CUSTO").asString(), "2.01.1");
    for (const char* unwritten : {"LOTE", "VENDA", "MOTORISTA"})
        EXPECT_TRUE(l[0].at(unwritten).isNull()) << unwritten;

    const auto c = cashBook();
    ASSERT_EQ(c.size(), 1u);
    // DATA comes from the date snapshot, not from the server as in the ledger. Supplier 3015 is
    // the one of payee 15.
    const test::Record expected = {
        {"DATA", test::PostingWorld::snapshotDay()},
        {"USUARIO", "SYSDBA"},
        {"DEB_CRE", "DÉBITO"},
        {"DESPESA", "NT"},
        {"DESCRICAO", "PGTO DE KESTRO: JOÃO D'ÁVILA"},
        {"MOVIMENTO", "CAIXA GERAL"},
        {"ORIGEM", "COMISSAO"},
        {"NF", "0"},
        {"COD_FORNECEDOR", 3015},
        {"ANTECIPADO", "NÃO"},
        {"DOCUMENTO", "NF-123456789012"}, // its first 15 characters
        {"TPPAGTO", "D"},
        {"FECHADO", "NÃO"},
        {"CODDH", "202403030905070421MV"}, // the stamp of its own entry
        {"CENTRO_CUSTO", "2.01.1"},
        {"PREST", 0},
        {"PEDIDO", 0},
        {"NOME_BANCO", ""},
        {"AGENCIA", ""},
        {"CONTA", ""},
        {"CD", "BORVEX"},
    };
    // Both sides are compared as texts, so numbers, dates and strings can share one table.
    for (const auto& [column, value] : expected)
        EXPECT_EQ(c[0].at(column).asString(), value.asString()) << column;
    EXPECT_EQ(c[0].at("VALOR").asDouble(), 150.0);
    EXPECT_FALSE(c[0].at("DATA_HORA").isNull());
    for (const char* bank : {"NOME_BANCO", "AGENCIA", "CONTA"})
        EXPECT_FALSE(c[0].at(bank).isNull()) << bank << " is an empty text, not NULL";

    // Left on the main database with nothing open.
    EXPECT_EQ(rig->query.database(), &rig->mainDb);
    EXPECT_EQ(rig->transaction.defaultDatabase(), &rig->mainDb);
    EXPECT_FALSE(rig->transaction.inTransaction());
}

// The entries another workstation posted at the stepping clock's first
// `count` milliseconds.
void takeStamps(const test::PostingDatabase& main, int count) {
    // This clock starts where the rig's does, so it yields the very stamps the rig will try first.
    // The history 'OUTRA ESTAÇÃO' marks these rows for the queries that leave them out.
    SteppingClock other(test::PostingRig::clockStart());
    for (int i = 0; i < count; ++i)
        main.run("insert into kestros (CODDH, CODIGO_FAVORECIDO, HISTORICO, VALOR) values ('" +
                 formatEntryIdentifier(other.now(), kLedgerEntrySuffix) + "', 7, 'OUTRA ESTAÇÃO', 1)");
}

// Another workstation posted in the same milliseconds first: the post goes
// again, whole, with the next free stamp, and the user sees nothing of it.
TEST_F(EntryPost, AStampAnotherWorkstationTookFirstIsPostedAgainWithTheNextOne) {
    // The stamps of milliseconds 042, 043 and 044 are taken, so three attempts fail on the key and
    // the fourth, at 045, goes through.
    takeStamps(world.main(), 3);
    ASSERT_EQ(rig->post(test::validEntry()), std::nullopt);
    const auto ours = world.main().records("select CODDH from kestros where HISTORICO <> 'OUTRA ESTAÇÃO'");
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0].at("CODDH").asString(), "202403030905070451PL");
    const auto c = cashBook();
    ASSERT_EQ(c.size(), 1u);
    // The cash book row carries the stamp of the attempt that succeeded, not of the first one
    // tried.
    EXPECT_EQ(c[0].at("CODDH").asString(), "202403030905070451MV");
    EXPECT_FALSE(rig->transaction.inTransaction());
}

// Only so many times: then the key violation reaches the user, and nothing
// of the post is written.
TEST_F(EntryPost, AfterTwentyTakenStampsTheRefusalIsRaisedAndNothingIsWritten) {
    // Milliseconds 042 to 061 are taken, enough to use up the attempts a post makes.
    takeStamps(world.main(), 20);
    EXPECT_THROW(rig->post(test::validEntry()), DatabaseError);
    EXPECT_EQ(world.main().count("select count(*) from kestros where HISTORICO <> 'OUTRA ESTAÇÃO'"), 0);
    EXPECT_TRUE(cashBook().empty());
}

struct SignCase {
    const char* debCre;
    double ledgerValue;
};

TEST_F(EntryPost, DebitIsNegativeInTheLedgerAndTheCashBookCarriesTheDirection) {
    for (const SignCase& c : {SignCase{"DÉBITO", -150.0}, SignCase{"CRÉDITO", 150.0}}) {
        EntryFields f = test::validEntry();
        f.debCre = c.debCre;
        // Both posts land in the same tables, so the document tells their rows apart.
        f.documento = c.debCre;
        ASSERT_EQ(rig->post(f), std::nullopt);
        const auto l = world.main().records("select VALOR from kestros where DOCUMENTO = '" + std::string(c.debCre) + "'");
        // The cast shows the amount as the database keeps it, with four decimals, which a double
        // would not reveal.
        const auto cb = world.main().records(
            "select VALOR, DEB_CRE, cast(VALOR as varchar(30)) as TEXTO from caixaempresarial where DOCUMENTO = '" +
            std::string(c.debCre) + "'");
        ASSERT_EQ(l.size(), 1u);
        ASSERT_EQ(cb.size(), 1u);
        EXPECT_EQ(l[0].at("VALOR").asDouble(), c.ledgerValue) << c.debCre;
        EXPECT_EQ(cb[0].at("TEXTO").asString(), "150.0000") << c.debCre;
        EXPECT_EQ(cb[0].at("DEB_CRE").asString(), c.debCre);
    }
}

TEST_F(EntryPost, TheCashBookDocumentIsCutByCharactersNotBytes) {
    EntryFields f = test::validEntry();
    f.documento.clear();
    for (int i = 0; i < 10; ++i)
        f.documento += "ÇÃ"; // 20 characters of two bytes each
    ASSERT_EQ(rig->post(f), std::nullopt);
    // 15 characters are seven pairs and one more "Ç", 30 bytes. A cut at 15 bytes would keep seven
    // letters and half of the eighth.
    std::string first15;
    for (int i = 0; i < 7; ++i)
        first15 += "ÇÃ";
    first15 += "Ç";
    EXPECT_EQ(ledger().at(0).at("DOCUMENTO").asString(), f.documento);
    EXPECT_EQ(cashBook().at(0).at("DOCUMENTO").asString(), first15);
}

TEST_F(EntryPost, AChosenAccountGivesTheBankDataEvenWhenItsListIsDisabled) {
    EntryFields f = test::validEntry();
    // Not enabled but chosen: the choice alone decides whether the bank data is written.
    f.conta = {false, true, "10.234-7"};
    f.agencia = "3344-5";
    f.banco = "BANCO DO BRASIL";
    ASSERT_EQ(rig->post(f), std::nullopt);
    const auto c = cashBook();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].at("CONTA").asString(), "10.234-7");
    EXPECT_EQ(c[0].at("AGENCIA").asString(), "3344-5");
    EXPECT_EQ(c[0].at("NOME_BANCO").asString(), "BANCO DO BRASIL");

    // Texts left in agency and bank without a chosen account are not written.
    f = test::validEntry();
    f.agencia = "3344-5";
    f.banco = "BANCO DO BRASIL";
    ASSERT_EQ(rig->post(f), std::nullopt);
    // The first post filled these columns, so the one row counted is the second post's.
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial where CONTA = '' and AGENCIA = '' and "
                                 "NOME_BANCO = ''"),
              1);
}

TEST_F(EntryPost, WithoutTheCashBookOnlyTheLedgerEntryIsWritten) {
    EntryFields f = test::validEntry();
    f.lancarMovimento = false;
    // The movement list is disabled as well, since an enabled list with nothing chosen would be
    // refused by the checks.
    f.movimento = {false, false, ""};
    ASSERT_EQ(rig->post(f), std::nullopt);
    EXPECT_EQ(ledger().size(), 1u);
    EXPECT_EQ(cashBook().size(), 0u);
}

struct SupplierCase {
    const char* document; // tells the records apart
    const char* payee;
    std::int32_t supplier;
};

// The cash book names the supplier of the payee posted for, also when the
// payee table does not hold that payee.
TEST_F(EntryPost, TheSupplierIsThePayeesOwn) {
    // Payee 7 gives 3007, and "0015" is read as the number 15 and gives 3015, so leading zeros do
    // not hide a payee.
    const SupplierCase cases[] = {
        {"NA TABELA", "7", 3007},           // in the payee table
        {"ZEROS", "0015", 3015},            // typed with leading zeros
        {"INATIVO", "40", 4040},            // inactive, so only in favorecidos_kestros
        {"SEM FORNECEDOR", "41", 0},        // without a supplier code
    };
    for (const SupplierCase& c : cases) {
        EntryFields f = test::validEntry();
        f.favorecido = c.payee;
        f.documento = c.document;
        ASSERT_EQ(rig->post(f), std::nullopt) << c.document;
        // count returns the value the query selects, here the supplier code itself and not a
        // number of rows.
        EXPECT_EQ(world.main().count("select COD_FORNECEDOR from caixaempresarial where DOCUMENTO = '" +
                                     std::string(c.document) + "'"),
                  c.supplier)
            << c.document;
    }
}

TEST_F(EntryPost, ThePayeeTableWithoutSupplierCodesLeavesThemToTheDatabase) {
    // A payee snapshot written without COD_FORNECEDOR (an older host's).
    world.writeSnapshot(qnv::kSnapshotPayees, world.main(),
                        "select codigo, nome, percentual from favorecidos_kestros where ativo = 'SIM' order by nome");
    // The rig is replaced so that the post runs on one built after the payee snapshot was
    // rewritten.
    rig = std::make_unique<test::PostingRig>(world);
    ASSERT_EQ(rig->post(test::validEntry()), std::nullopt);
    // The snapshot has no supplier column, so 3007 can only come from the database.
    EXPECT_EQ(world.main().count("select COD_FORNECEDOR from caixaempresarial"), 3007);
}

TEST_F(EntryPost, APayeeCodeNoPayeeHasIsRefusedBeforeAnythingIsWritten) {
    // An unused number, a text that merely begins with the valid code 7, a number too large for 32
    // bits, and zero.
    for (const char* code : {"99", "7a", "99999999999", "0"}) {
        // The payee must exist even when no cash book row, and so no supplier, is needed.
        for (const bool cashBookToo : {true, false}) {
            EntryFields f = test::validEntry();
            f.favorecido = code;
            f.lancarMovimento = cashBookToo;
            EXPECT_EQ(rig->post(f), (CheckFailure{EntryControl::EFavorecido, "Favorecido não encontrado"})) << code;
        }
    }
    EXPECT_EQ(ledger().size(), 0u);
    EXPECT_EQ(cashBook().size(), 0u);
}

TEST_F(EntryPost, WithoutADateSnapshotTheCashBookTakesTheServersDate) {
    // The first post finds no date snapshot at all; the second, further down, finds one whose date
    // is NULL. Both have to fall back to the server's date.
    std::filesystem::remove(world.host().cacheDir() / qnv::kSnapshotServerDate);
    ASSERT_EQ(rig->post(test::validEntry()), std::nullopt);
    world.writeSnapshot(qnv::kSnapshotServerDate, world.main(),
                        "select cast(null as date) as \"CURRENT_DATE\" from rdb$database");
    EntryFields f = test::validEntry();
    f.documento = "SEGUNDO";
    ASSERT_EQ(rig->post(f), std::nullopt);

    const auto c = cashBook();
    ASSERT_EQ(c.size(), 2u);
    for (const auto& r : c) {
        EXPECT_EQ(r.at("DATA"), r.at("HOJE"));
        EXPECT_NE(r.at("DATA").asDateTime().days, 0) << "never 12/30/1899";
    }
}

// A failure between the two inserts: the cash book refuses the record.
TEST_F(EntryPost, AFailedCashBookRecordTakesTheLedgerEntryWithIt) {
    // The exception has to exist before the trigger that raises it can be created.
    world.main().run("create exception sem_caixa 'caixa fechado para testes'");
    world.main().run("create trigger caixa_fechado for caixaempresarial before insert as begin exception sem_caixa; "
                     "end");
    const EntryFields f = test::validEntry();
    try {
        rig->post(f);
        FAIL() << "the post went through";
    } catch (const DatabaseError& e) {
        // Finding the trigger's own text proves that the post failed at the cash book and that the
        // server's message reaches the caller.
        EXPECT_NE(std::string(e.what()).find("caixa fechado para testes"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ledger().size(), 0u);
    EXPECT_EQ(cashBook().size(), 0u);
    // The failed post must not leave its transaction open, or the retry below would not start
    // afresh.
    EXPECT_FALSE(rig->transaction.inTransaction());

    // Confirming the same fields again, once the cash book takes records, posts once.
    world.main().run("drop trigger caixa_fechado");
    // The same fields are posted again; one row in each table shows that the failed attempt left
    // nothing behind.
    ASSERT_EQ(rig->post(f), std::nullopt);
    EXPECT_EQ(ledger().size(), 1u);
    EXPECT_EQ(cashBook().size(), 1u);
}

TEST_F(EntryPost, AFailedLedgerEntryWritesNothing) {
    world.main().run("create exception sem_razao 'razao fechado'");
    world.main().run("create trigger razao_fechado for kestros before insert as begin exception sem_razao; end");
    // The trigger refuses the ledger row itself. This is raised as a DatabaseError, unlike a
    // refused field, which post returns as a CheckFailure.
    EXPECT_THROW(rig->post(test::validEntry()), DatabaseError);
    EXPECT_EQ(ledger().size(), 0u);
    EXPECT_EQ(cashBook().size(), 0u);
}

} // namespace
} // namespace kestros

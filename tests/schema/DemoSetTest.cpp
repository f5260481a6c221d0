/*
 * Checks the generated demo databases by SQL, reading them as an outside program would. The
 * fixture builds one set of a support database and the centres' databases, and the tests of a
 * suite share it, so they must only read. DemoCentreTest repeats its checks for each centre by
 * index, and some of them compare a centre's rows with the support database. The last two tests
 * build their own files to check that existing ones are refused and that a seed fixes the rows.
 */
#include "schema/DemoData.h"
#include "support/TempDir.h"
#include "tests/schema/DbQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kestros::demo {
namespace {

using test::count;
using test::query;
using test::scalar;

// A Sunday: entries must be there on the browser's opening day even when it
// is no working day.
const DateTime kToday = DateTime::fromDate(2024, 3, 17);

class DemoSetTest : public ::testing::Test {
protected:
    // Runs once per suite, not per test, since building the databases is the costly part.
    // DemoCentreTest inherits it and so gets a set of its own, shared by all three centres.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::TempDir>();
        set_ = std::make_unique<DemoSet>(createDemoSet(dir_->path() / "demo", kToday));
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the set goes first, then the folder that holds its files.
        set_.reset();
        dir_.reset();
    }
    static const std::string& support() { return set_->supportDatabase; }

    static inline std::unique_ptr<test::TempDir> dir_;
    static inline std::unique_ptr<DemoSet> set_;
};

TEST_F(DemoSetTest, SupportListsTheThreeCentresWithTheirOwnDatabases) {
    // Ordering by ID lets row r be compared with set_->centres[r] and the names with
    // demoCentreNames(), both position by position.
    const TableData t = query(support(), "select NOME, DB from centros_distribuicao order by ID");
    ASSERT_EQ(t.rowCount, 3u);
    std::vector<std::string> names;
    for (std::size_t r = 0; r < t.rowCount; ++r) {
        names.push_back(t.value(r, 0).asString());
        const std::string db = t.value(r, 1).asString();
        EXPECT_TRUE(std::filesystem::path(db).is_absolute()) << db;
        // Each centre's DB opens and is that centre's: its cash book names it.
        EXPECT_EQ(scalar(db, "select first 1 CD from caixaempresarial").asString(), names.back()) << db;
        EXPECT_EQ(set_->centres[r].database, db);
    }
    EXPECT_EQ(names, demoCentreNames());
    EXPECT_NE(std::find(names.begin(), names.end(), "BORVEX"), names.end());
    ASSERT_EQ(set_->centres.size(), 3u);
}

TEST_F(DemoSetTest, CostCentresUnderTheConfiguredRootHaveLeavesAndBranchesOfBothKinds) {
    const std::string root = scalar(support(), "select RAIZ_CENTRO_CUSTO_MOVIMENTO from configuracoes").asString();
    ASSERT_FALSE(root.empty());
    // The subquery counts the codes that begin with this row's code, itself included, so 1 marks a
    // leaf and more than 1 a branch.
    const TableData t = query(support(),
                              "select c.CODIGO, c.DEB_CRE, (select count(*) from centro_custos d where d.CODIGO like "
                              "c.CODIGO || '%') from centro_custos c where c.CODIGO like '" + root + "%' order by 1");
    ASSERT_GT(t.rowCount, 0u);
    // A prefix sorts before every longer string that starts with it, so the root, if present, is
    // the first row.
    EXPECT_EQ(t.value(0, 0).asString(), root) << "the tree starts at its root";
    std::size_t leaves = 0, branches = 0, debits = 0, credits = 0;
    int deepest = 0;
    for (std::size_t r = 0; r < t.rowCount; ++r) {
        (t.value(r, 2).asInt64() == 1 ? leaves : branches) += 1;
        (t.value(r, 1).asString() == "DÉBITO" ? debits : credits) += 1;
        const std::string code = t.value(r, 0).asString();
        deepest = std::max(deepest, static_cast<int>(std::count(code.begin(), code.end(), '.')) + 1);
    }
    EXPECT_GE(leaves, 3u);
    EXPECT_GE(branches, 2u);
    EXPECT_GT(debits, 0u);
    EXPECT_GT(credits, 0u);
    EXPECT_GE(deepest, 4);
    EXPECT_GT(count(support(), "select count(*) from centro_custos where CODIGO not like '" + root + "%'"), 0)
        << "centres outside the root show that the root filter works";
}

TEST_F(DemoSetTest, BankMovementIsOneOfTheMovementKindsAndAccountsExist) {
    const std::string bank = scalar(support(), "select MOVIMENTO_BANCARIO from configuracoes").asString();
    // Exactly one match is required: 0 would leave the configured name without a movement kind,
    // and 2 would make it ambiguous.
    EXPECT_EQ(count(support(), "select count(*) from tipos_movimento where DESCRICAO = '" + bank + "'"), 1);
    EXPECT_GT(count(support(), "select count(*) from tipos_movimento"), 2);
    EXPECT_GE(count(support(), "select count(*) from contas_bancarias where CONTA <> '' and AGENCIA <> ''"), 3);
}

// Every centre's main database, checked the same way.
class DemoCentreTest : public DemoSetTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    // at() throws if the set has fewer centres than the suite has parameters, so a missing centre
    // fails the test instead of reading past the end.
    const std::string& db() const { return set_->centres.at(GetParam()).database; }
    const std::string& name() const { return set_->centres.at(GetParam()).name; }
};

TEST_P(DemoCentreTest, PayeesAreActiveAndInactiveWithLongCodes) {
    EXPECT_GT(count(db(), "select count(*) from favorecidos_kestros where ATIVO = 'SIM'"), 0);
    EXPECT_GT(count(db(), "select count(*) from favorecidos_kestros where ATIVO = 'NÃO'"), 0);
    // Both sides of 10000 must occur, so that codes of five or more digits appear beside shorter
    // ones.
    EXPECT_GT(count(db(), "select count(*) from favorecidos_kestros where CODIGO >= 10000"), 0);
    EXPECT_GT(count(db(), "select count(*) from favorecidos_kestros where CODIGO < 10000"), 0);
    EXPECT_GT(count(db(), "select count(*) from favorecidos_kestros where COD_FORNECEDOR is not null"), 0);
    // Counts entries whose payee does not exist. An entry with a null payee code is counted too,
    // because the equality is never true for it.
    EXPECT_EQ(count(db(), "select count(*) from kestros k where not exists "
                          "(select 1 from favorecidos_kestros f where f.CODIGO = k.CODIGO_FAVORECIDO)"),
              0);
}

TEST_P(DemoCentreTest, LedgerRunsForMonthsUpToAndIncludingToday) {
    const std::string today = "'" + kToday.isoDate() + "'";
    EXPECT_GT(count(db(), "select count(*) from kestros where DATA = " + today), 0);
    // Rows after today would put the newest data beyond the opening day; the ledger and the cost
    // table must both stop there.
    EXPECT_EQ(count(db(), "select count(*) from kestros where DATA > " + today), 0);
    EXPECT_EQ(count(db(), "select count(*) from custo where REFERENCIA > " + today), 0);
    // Counts month numbers without the year, so the same month in two years counts once.
    EXPECT_GE(count(db(), "select count(distinct extract(month from DATA)) from kestros"), 5);
    EXPECT_GE(count(db(), "select count(distinct extract(month from REFERENCIA)) from custo"), 5);
    EXPECT_GT(scalar(db(), "select sum(QUANT * VALOR_BRUTO) from custo").asDouble(), 0.0);
    // Null dates would slip through the comparisons above, since a comparison with null is never
    // true; they are ruled out here.
    EXPECT_EQ(count(db(), "select count(*) from kestros where DATA is null or HORA is null"), 0);
}

TEST_P(DemoCentreTest, LedgerMixesCreditsDebitsSalesAndAccentedTexts) {
    EXPECT_GT(count(db(), "select count(*) from kestros where VALOR > 0"), 0);
    EXPECT_GT(count(db(), "select count(*) from kestros where VALOR < 0"), 0);
    // VENDA has three distinct states, positive, zero and null, and each must occur so that
    // readers of the ledger meet them all.
    EXPECT_GT(count(db(), "select count(*) from kestros where VENDA > 0"), 0);
    EXPECT_GT(count(db(), "select count(*) from kestros where VENDA = 0"), 0);
    EXPECT_GT(count(db(), "select count(*) from kestros where VENDA is null"), 0);
    for (const char* text : {"Comissão de vendas%", "Adiantamento de frete%", "Devolução%", "PGTO DE KESTRO: %"})
        EXPECT_GT(count(db(), std::string("select count(*) from kestros where HISTORICO like '") + text + "'"), 0)
            << text;
    EXPECT_GT(count(db(), "select count(*) from kestros where MOTORISTA is not null"), 0);
}

TEST_P(DemoCentreTest, EveryCoddhHasTheEntryFormatOfItsOwnDayAndTime) {
    // 20 characters: the row's date and time to the second, milliseconds, the
    // weekday digit by Firebird's calendar (1 = Sunday) and the suffix.
    const std::string wellFormed =
        "char_length(CODDH) = 20 and CODDH similar to '[0-9]{18}(PL|MV)' "
        "and substring(CODDH from 1 for 8) = replace(cast(DATA as varchar(10)), '-', '') "
        "and substring(CODDH from 18 for 1) = cast(extract(weekday from DATA) + 1 as varchar(1))";
    // Ledger rows also tie the time digits to HORA. For Sunday 2024-03-17 at 08:05:09.123 the key
    // is 20240317, 080509, 123, then 1 and PL: 8 + 6 + 3 + 1 + 2 = 20 characters. Firebird's
    // weekday starts at 0 for Sunday, hence the + 1 in the pattern.
    EXPECT_EQ(count(db(), "select count(*) from kestros where not (" + wellFormed +
                              " and CODDH like '%PL' and substring(CODDH from 9 for 6) = "
                              "replace(substring(cast(HORA as varchar(13)) from 1 for 8), ':', ''))"),
              0);
    // count(distinct) ignores nulls, so equality rules out both repeated and missing keys.
    EXPECT_EQ(count(db(), "select count(*) from kestros"), count(db(), "select count(distinct CODDH) from kestros"));
    // Cash book rows made from commissions share the layout but end in MV, and their time digits
    // are not compared with a column.
    const std::string cashCheck = "select count(*) from caixaempresarial where ORIGEM = 'COMISSAO' and not (" +
                                  wellFormed + " and CODDH like '%MV')";
    EXPECT_EQ(count(db(), cashCheck), 0);
}

TEST_P(DemoCentreTest, CashBookMirrorsPostedEntriesAsPostingWritesThem) {
    EXPECT_GT(count(db(), "select count(*) from caixaempresarial where ORIGEM = 'COMISSAO'"), 0);
    // Unsigned amounts, a known direction, the centre's name, the document cut to 15.
    EXPECT_EQ(count(db(), "select count(*) from caixaempresarial where VALOR <= 0 or CD <> '" + name() +
                              "' or DEB_CRE not in ('DÉBITO', 'CRÉDITO') or char_length(DOCUMENTO) > 15"),
              0);
    // A bank movement carries its account, other movements none.
    EXPECT_GT(count(db(), "select count(*) from caixaempresarial where MOVIMENTO = 'MOVIMENTO BANCÁRIO' and CONTA <> ''"),
              0);
    // Null and empty both pass as no account, because CONTA <> '' is not true for either.
    EXPECT_EQ(count(db(), "select count(*) from caixaempresarial where MOVIMENTO <> 'MOVIMENTO BANCÁRIO' and CONTA <> ''"),
              0);
}

TEST_P(DemoCentreTest, LedgerCostCentresArePostableLeavesOfTheSupportTree) {
    const std::string root = scalar(support(), "select RAIZ_CENTRO_CUSTO_MOVIMENTO from configuracoes").asString();
    const TableData used = query(db(), "select distinct CENTRO_CUSTO from kestros");
    ASSERT_GT(used.rowCount, 0u);
    for (std::size_t r = 0; r < used.rowCount; ++r) {
        const std::string code = used.value(r, 0).asString();
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(code.rfind(root, 0), 0u) << code;
        // One match means the code itself and nothing below it. 0 would be a code unknown to the
        // support tree, 2 or more a branch.
        EXPECT_EQ(count(support(), "select count(codigo) from centro_custos where codigo like '" + code + "%'"), 1)
            << code << " is no leaf";
    }
}

// The names come from demoCentreNames() because gtest asks for them before the fixture has built a
// set. The indexes must follow the same order as set_->centres.
INSTANTIATE_TEST_SUITE_P(Centres, DemoCentreTest, ::testing::Values(0u, 1u, 2u),
                         [](const auto& c) { return demoCentreNames().at(c.param); });

TEST(DemoSetFiles, ExistingFilesAreNeverOverwritten) {
    test::TempDir dir;
    const auto files = demoSetFiles(dir.path());
    std::filesystem::create_directories(dir.path());
    { std::ofstream(files.back()) << "not a database"; }
    EXPECT_THROW(createDemoSet(dir.path(), kToday), std::runtime_error);
    // Only the last file was planted, so a check made file by file while writing would leave the
    // earlier ones behind. None of them may exist after the refusal.
    for (std::size_t i = 0; i + 1 < files.size(); ++i)
        EXPECT_FALSE(std::filesystem::exists(files[i])) << files[i];
}

TEST(MainDatabase, TheSameProfileGivesTheSameRowsAndAnotherSeedOthers) {
    test::TempDir dir;
    MainProfile profile;
    profile.today = DateTime::fromDate(2024, 2, 29);
    profile.months = 1;
    profile.payees = 10;
    // Changes only the seed of the shared profile and returns every column of every row, so that
    // two databases can be compared as plain vectors.
    const auto make = [&](const char* file, std::uint64_t seed) {
        profile.seed = seed;
        const std::string path = (dir / file).string();
        createMainDatabase(path, profile);
        // Without an order the server may return rows in any sequence, and equal databases could
        // compare as different.
        const TableData t = query(path, "select * from kestros order by CODDH");
        std::vector<std::vector<Value>> rows(t.rowCount);
        for (std::size_t r = 0; r < t.rowCount; ++r)
            for (std::size_t c = 0; c < t.fields.size(); ++c)
                rows[r].push_back(t.value(r, c));
        return rows;
    };
    const auto first = make("a.fdb", 5);
    // Two empty ledgers would be equal as well, so the comparison needs rows to mean anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(make("b.fdb", 5), first);
    EXPECT_NE(make("c.fdb", 6), first);
}

} // namespace
} // namespace kestros::demo

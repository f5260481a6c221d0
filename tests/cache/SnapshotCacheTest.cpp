/*
 * Writes query results to snapshot files in the host's cache folder and reads them back as tables,
 * single values or a date. Refreshes go from the scratch database to a file, and the loaders then
 * work from that file alone. Each test starts with a fresh fixture and no cache folder, so a test
 * that needs an earlier snapshot makes it first. The failure cases check what stays behind: the
 * old bytes, the caller's value or a closed table.
 */
#include "CacheFixture.h"

#include "cache/SnapshotCache.h"
#include "data/fb/DatabaseError.h"
#include "data/packet/ResultPacket.h"
#include "data/table/Errors.h"
#include "data/tavik/QnvConsts.h"

#include <fstream>
#include <iterator>

namespace kestros {
namespace {

using SnapshotCache = test::CacheFixture;

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SnapshotCache, TheFirstRefreshCreatesTheFolderAndTheSnapshotReadsBack) {
    ASSERT_FALSE(std::filesystem::exists(host.cacheDir()));
    cache::refreshBankAccounts(model);
    EXPECT_FALSE(model.connected()); // the model only lends its name and parameters
    ASSERT_TRUE(std::filesystem::exists(host.cacheDir() / "seg01.data"));

    auto t = cache::loadSnapshot(qnv::kSnapshotBankAccounts);
    ASSERT_TRUE(t->isActive());
    EXPECT_EQ(t->fieldCount(), 4u);
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->fieldByName("NOME_BANCO").asString(), "Banco do Brasil");
    t->next();
    EXPECT_EQ(t->fieldByName("nome_banco").asString(), "Caixa Econômica");
}

TEST_F(SnapshotCache, PayeeRefreshKeepsActivePayeesByNameWithTheSupplierCode) {
    cache::refreshPayees(model);
    auto t = cache::loadSnapshot(qnv::kSnapshotPayees);
    std::vector<std::string> names;
    for (t->first(); !t->eof(); t->next())
        names.push_back(t->fieldByName("NOME").asString());
    // BRUNO is left out because his ativo is NÃO, and ANA comes before ZÉLIA although she was
    // inserted after her.
    EXPECT_EQ(names, (std::vector<std::string>{"ANA", "ZÉLIA"}));
    t->first();
    EXPECT_EQ(t->fieldByName("CODIGO").asInteger(), 12000);
    EXPECT_EQ(t->fieldByName("COD_FORNECEDOR").asInteger(), 120);
    EXPECT_DOUBLE_EQ(t->fieldByName("PERCENTUAL").asFloat(), 2.0);
}

TEST_F(SnapshotCache, AFailedRefreshLeavesThePreviousSnapshotUntouched) {
    cache::refreshPayees(model);
    const auto path = host.cacheDir() / "seg13.data";
    const std::string before = fileBytes(path);
    // Without its table the second refresh fails in the database, after a good snapshot already
    // exists to be compared byte for byte.
    db.run("drop table favorecidos_kestros");
    EXPECT_THROW(cache::refreshPayees(model), DatabaseError);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host.cacheDir()), {}), 1); // no stray files
}

TEST_F(SnapshotCache, ACacheFolderThatCannotBeMadeIsSkippedSilently) {
    // A regular file at the folder's path makes creating the directory fail.
    std::ofstream(host.cacheDir()) << "a file where the folder should be";
    EXPECT_NO_THROW(cache::refreshBankAccounts(model));
    EXPECT_TRUE(std::filesystem::is_regular_file(host.cacheDir()));
}

TEST_F(SnapshotCache, AMissingSnapshotGivesAnUnopenedTable) {
    auto t = cache::loadSnapshot("seg07.data");
    EXPECT_FALSE(t->isActive());
    try {
        t->first();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
    }
}

TEST_F(SnapshotCache, FieldLookupReadsTheFirstRowOrLeavesTheHolder) {
    Value holder("kept");
    // There is no seg05.data yet, so the holder must keep what it had.
    cache::fieldLookup("seg05.data", "MOVIMENTO_BANCARIO", "", holder);
    EXPECT_EQ(holder, Value("kept"));

    TableData settings;
    settings.addField({"MOVIMENTO_BANCARIO", DataType::String, 10, 0, {}});
    settings.appendRow({"SIM"});
    settings.appendRow({"NÃO"});
    cache::saveSnapshot(settings, "seg05.data");
    // A filter of blanks counts as no filter, so the first of the two rows, SIM, is read. The
    // field name matches in lower case too.
    cache::fieldLookup("seg05.data", "movimento_bancario", "  ", holder);
    EXPECT_EQ(holder, Value("SIM"));
    cache::fieldLookup("seg05.data", "MOVIMENTO_BANCARIO", "MOVIMENTO_BANCARIO <> 'SIM'", holder);
    EXPECT_EQ(holder, Value("NÃO"));
    EXPECT_THROW(cache::fieldLookup("seg05.data", "NOPE", "", holder), DataSetError);

    // A snapshot with a column but no rows differs from a missing one: the holder becomes NULL
    // instead of keeping NÃO, and the loaded table is open and at its end.
    TableData empty;
    empty.addField({"MOVIMENTO_BANCARIO", DataType::String, 10, 0, {}});
    cache::saveSnapshot(empty, "seg05.data");
    cache::fieldLookup("seg05.data", "MOVIMENTO_BANCARIO", "", holder);
    EXPECT_TRUE(holder.isNull());
    auto t = cache::loadSnapshot("seg05.data");
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(t->eof());
}

TEST_F(SnapshotCache, DateLoaderGivesTheServersDateOrZero) {
    // With no snapshot saved, the loader gives the zero date rather than throwing.
    EXPECT_EQ(cache::loadServerDate(), DateTime{});
    TableData today;
    today.addField({"CURRENT_DATE", DataType::Date, 0, 0, {}});
    today.appendRow({DateTime::fromDate(2026, 12, 22)});
    cache::saveSnapshot(today, "seg00.data");
    EXPECT_EQ(cache::loadServerDate(), DateTime::fromDate(2026, 12, 22));
}

} // namespace
} // namespace kestros

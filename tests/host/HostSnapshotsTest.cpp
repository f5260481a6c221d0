/*
 * Runs cache::writeHostSnapshots on the demo databases and checks the files it leaves in the cache
 * folder. Each test makes a HostPlace first, then two database objects that carry only a name and
 * a login. One compares columns loaded back from the files with rows queried straight from the
 * databases; the other takes the support database away to show which files are already on disk
 * when the call fails.
 */
#include "ModuleTestWorld.h"

#include "cache/HostSnapshots.h"
#include "cache/SnapshotCache.h"
#include "data/tavik/TTavikIBDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestros {
namespace {

// Values come back in file order, so comparing the result with an "order by" query checks the
// sorting as well as the contents.
std::vector<std::string> column(const std::string& fileName, const std::string& name) {
    std::unique_ptr<MemTable> t = cache::loadSnapshot(fileName);
    std::vector<std::string> values;
    for (t->first(); !t->eof(); t->next())
        values.push_back(t->fieldByName(name).asString());
    return values;
}

void model(TTavikIBDatabase& db, const std::string& name) {
    db.setDatabaseName(name);
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
}

TEST(HostSnapshots, WritesTheHostsFilesFromBothDatabases) {
    test::HostPlace place;
    const std::string main = test::demoCentre("BORVEX").database;
    const std::string support = test::demoWorld().supportDatabase;
    TTavikIBDatabase mainDb, supportDb;
    model(mainDb, main);
    model(supportDb, support);
    cache::writeHostSnapshots(mainDb, supportDb);

    EXPECT_EQ(cache::loadServerDate(), demo::localToday());
    EXPECT_EQ(column("seg02.data", "DESCRICAO"),
              test::textsOf(support, "select descricao from tipos_movimento order by descricao"));
    EXPECT_EQ(column("seg05.data", "MOVIMENTO_BANCARIO"),
              test::textsOf(support, "select movimento_bancario from configuracoes"));
    // The names are listed in the same order that "order by nome" gives the DB query below, so
    // together the two checks pair each centre with its own database.
    EXPECT_EQ(column("seg07.data", "NOME"), (std::vector<std::string>{"BORVEX", "LITORAL", "NORTE"}));
    EXPECT_EQ(column("seg07.data", "DB"),
              test::textsOf(support, "select db from centros_distribuicao order by nome"));
    EXPECT_EQ(column("seg13.data", "NOME"),
              test::textsOf(main, "select nome from favorecidos_kestros where ativo = 'SIM' order by nome"));
    // model() only sets properties, and the writer must leave the object it was given unconnected.
    EXPECT_FALSE(mainDb.connected()) << "the models are not used";
}

TEST(HostSnapshots, AMissingSupportDatabaseFailsAfterTheMainDatabasesFiles) {
    test::HostPlace place;
    TTavikIBDatabase mainDb, supportDb;
    model(mainDb, test::demoCentre("BORVEX").database);
    model(supportDb, (place.hostDir() / "missing.fdb").string());
    // Any exception type will do; what matters is that the two files checked first exist despite
    // it.
    EXPECT_ANY_THROW(cache::writeHostSnapshots(mainDb, supportDb));
    EXPECT_TRUE(std::filesystem::exists(place.cacheFolder() / "seg00.data"));
    EXPECT_TRUE(std::filesystem::exists(place.cacheFolder() / "seg13.data"));
    EXPECT_FALSE(std::filesystem::exists(place.cacheFolder() / "seg07.data"));
}

} // namespace
} // namespace kestros

/*
 * Gives the module tests one shared set of demo databases and each test its own settings,
 * snapshots and environment. The databases are built on the first call to demoWorld(), which
 * constructing a HostPlace already makes. The functions that run a test's statement, such as
 * countOf and executeOn, go through Firebird directly, each on its own short-lived attachment, so
 * their answers do not depend on the window's query classes.
 */
#include "ModuleTestWorld.h"

#include "cache/HostSnapshots.h"
#include "cache/SnapshotCache.h"
#include "data/fb/FbStatement.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace kestros::test {
namespace {

// The order of the members matters: the databases are made inside dir, so it must exist first, and
// it is destroyed last.
struct World {
    TempDir dir;
    demo::DemoSet set = demo::createDemoSet(dir.path() / "demo", demo::localToday());
};

// Only names the database and its login; connecting is left to the caller.
TTavikIBDatabase* model(TTavikIBDatabase& db, const std::string& name) {
    db.setDatabaseName(name);
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
    return &db;
}

} // namespace

const demo::DemoSet& demoWorld() {
    static const std::unique_ptr<World> world = std::make_unique<World>();
    return world->set;
}

const demo::DemoCentre& demoCentre(const std::string& name) {
    for (const demo::DemoCentre& c : demoWorld().centres)
        if (c.name == name)
            return c;
    throw std::invalid_argument("no demo centre " + name);
}

HostPlace::HostPlace() {
    std::filesystem::create_directories(hostDir());
    writeSettings({});
    ::setenv("QNV_INI", settingsFile().c_str(), 1);
    ::setenv("QNV_HOST_DIR", hostDir().c_str(), 1);
    // The windows remember their grid's columns per user: each test is a user of its own.
    if (const char* v = std::getenv("XDG_CONFIG_HOME"))
        savedConfig_ = v;
    ::setenv("XDG_CONFIG_HOME", userSettings().c_str(), 1);
}

// The two QNV variables are removed, not put back to earlier values, so only one HostPlace should
// live at a time.
HostPlace::~HostPlace() {
    ::unsetenv("QNV_INI");
    ::unsetenv("QNV_HOST_DIR");
    if (savedConfig_)
        ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

void HostPlace::writeSettings(std::map<std::string, std::string> general) {
    general.try_emplace("DBSuporte", demoWorld().supportDatabase);
    // Binary mode keeps the line ends exactly as written, CR LF, and truncating means that keys of
    // an earlier call do not remain.
    std::ofstream out(settingsFile(), std::ios::binary | std::ios::trunc);
    out << "[General]\r\n";
    for (const auto& [key, value] : general)
        out << key << "=" << value << "\r\n";
    // What the demo's host settings hold: embedded access takes any password,
    // but none at all is refused before any attachment.
    out << "[Host]\r\nPassword=masterkey\r\n";
}

void HostPlace::writeHostSnapshots() const {
    TTavikIBDatabase mainDb, supportDb;
    cache::writeHostSnapshots(*model(mainDb, demoCentre("BORVEX").database),
                             *model(supportDb, demoWorld().supportDatabase));
}

void HostPlace::writeSnapshot(const std::string& fileName, const std::string& database, const std::string& sql) const {
    // Query, transaction and database are destroyed in the reverse of their declaration, so the
    // query goes while its connection is still there.
    TTavikIBDatabase db;
    model(db, database)->setConnected(true);
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(&db);
    TTavikIBQuery q;
    q.setDatabase(&db);
    q.setTransaction(&tr);
    q.setSQLText(sql);
    q.open();
    cache::saveSnapshot(q.data(), fileName);
}

namespace {

Value firstValueOf(const std::string& database, const std::string& sql) {
    fb::Attachment att = fb::Attachment::attach(database, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    // No row gives a default Value instead of an access past the end.
    return rows.rowCount == 0 ? Value() : rows.value(0, 0);
}

} // namespace

std::int64_t countOf(const std::string& database, const std::string& sql) {
    return firstValueOf(database, sql).asInt64();
}

double numberOf(const std::string& database, const std::string& sql) {
    return firstValueOf(database, sql).asDouble();
}

void executeOn(const std::string& database, const std::string& sql) {
    fb::Attachment att = fb::Attachment::attach(database, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    // The commit lets other connections, such as the window's, see the change.
    tra.commit();
}

std::vector<std::string> textsOf(const std::string& database, const std::string& sql) {
    fb::Attachment att = fb::Attachment::attach(database, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    std::vector<std::string> texts;
    // Keeps the rows in the order the statement returns them, so a test that compares lists needs
    // an "order by".
    for (std::size_t r = 0; r < rows.rowCount; ++r)
        texts.push_back(rows.value(r, 0).asString());
    return texts;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace kestros::test

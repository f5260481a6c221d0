/*
 * Sets the database name and the login parameters on a connection without opening it; the caller
 * does that later. The login is worked out once per call from the environment and the settings. A
 * centre is found in a list that comes from a snapshot or from a query on the support database,
 * and both end as the same name and database pairs, so the lookup by name does not depend on the
 * source.
 */
#include "statements/CentreConnection.h"

#include "cache/HostSnapshots.h"
#include "cache/PrivateQuery.h"
#include "cache/SnapshotCache.h"
#include "data/platform/IniFile.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "module/StartupSettings.h"
#include "statements/StatementsOptions.h"

#include <QString>

#include <cstdlib>
#include <utility>
#include <vector>

namespace kestros::statements {
namespace {

struct Centre {
    std::string name;
    std::string database;
};

// A variable that is set but empty counts as not set, so the value from the settings still
// applies.
std::string fromEnvironment(const char* variable, std::string fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::move(fallback);
}

std::vector<Centre> centresOf(MemTable& table) {
    std::vector<Centre> centres;
    const Field& nome = table.fieldByName("NOME");
    const Field& db = table.fieldByName("DB");
    for (table.first(); !table.eof(); table.next())
        centres.push_back({nome.asString(), db.asString()});
    return centres;
}

std::vector<std::string> credentialsOf(const IniFile& ini) {
    return {"user_name=" + fromEnvironment("ISC_USER", ini.readString(startup::kHostSection, startup::kKeyHostUserName,
                                                                      startup::kDefaultHostUser)),
            "password=" + fromEnvironment("ISC_PASSWORD", ini.readString(startup::kHostSection, startup::kKeyHostPassword, ""))};
}

void pointAtSupportWith(TTavikIBDatabase& support, const IniFile& ini, const std::vector<std::string>& credentials) {
    support.setDatabaseName(ini.readString(qnv::kIniSection, qnv::kKeyDBSuporte, startup::kDefaultSupportDatabase));
    support.params() = credentials;
}

std::vector<Centre> readCentres(const IniFile& ini, const std::vector<std::string>& credentials) {
    // A table that is not active means there is no snapshot to use, and the query below takes
    // over.
    if (const std::unique_ptr<MemTable> snapshot = cache::loadSnapshot(qnv::kSnapshotCentres); snapshot->isActive())
        return centresOf(*snapshot);
    // The host writes the snapshot when it starts; before it ever ran, the
    // list is read where the host reads it.
    TTavikIBDatabase support;
    pointAtSupportWith(support, ini, credentials);
    cache::PrivateQuery q(support);
    // The SQL text is taken from the entry with this snapshot's file name, so the query and the
    // snapshot keep one definition.
    for (const cache::HostSnapshot& s : cache::hostSnapshots())
        if (s.fileName == qnv::kSnapshotCentres)
            for (const std::string& line : s.statement)
                q.query().sqlAdd(line);
    q.query().open();
    return centresOf(q.query());
}

} // namespace

std::string pointAtCentre(TTavikIBDatabase& mainDb, const IniFile& ini, const std::optional<std::string>& centre) {
    const std::vector<std::string> credentials = credentialsOf(ini);
    const std::string wanted =
        centre ? *centre : ini.readString(qnv::kIniSection, qnv::kKeyStoreDefault, startup::kDefaultStore);

    const std::vector<Centre> centres = readCentres(ini, credentials);
    std::string known;
    for (const Centre& c : centres) {
        // Compared as Unicode text, so accented letters match in either case too: "são" finds
        // "SÃO". The first match wins.
        if (QString::fromStdString(c.name).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0) {
            mainDb.setDatabaseName(c.database);
            mainDb.params() = credentials;
            return c.name;
        }
        // The names passed over are kept just for the error message; an empty list reads "nenhum"
        // there.
        known += (known.empty() ? "" : ", ") + c.name;
    }
    throw UsageError("centro de distribuição desconhecido: '" + wanted + "' (centros: " +
                     (known.empty() ? std::string("nenhum") : known) + ")");
}

void pointAtSupport(TTavikIBDatabase& supportDb, const IniFile& ini) {
    pointAtSupportWith(supportDb, ini, credentialsOf(ini));
}

} // namespace kestros::statements

/*
 * Saves the rows of a fixed list of queries as snapshot files, some from the main database and
 * some from the support one. writeHostSnapshots opens a private connection to each in turn, runs
 * the queries marked for it through writeSnapshot, and refreshes the payees from the main one. A
 * failure does not stop the remaining work; the first one is rethrown at the end.
 */
#include "cache/HostSnapshots.h"

#include "cache/SnapshotCache.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <exception>
#include <memory>

namespace kestros::cache {
namespace {

// Runs one statement on a connected database and saves the rows.
void writeSnapshot(TTavikIBDatabase& db, const HostSnapshot& snapshot) {
    // Declared before the query, so it is destroyed after the query that uses it.
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(&db);
    TTavikIBQuery q;
    q.setDatabase(&db);
    q.setTransaction(&tr);
    q.sqlClear();
    for (const std::string& line : snapshot.statement)
        q.sqlAdd(line);
    q.open();
    saveSnapshot(q.data(), snapshot.fileName);
    q.close();
}

} // namespace

const std::vector<HostSnapshot>& hostSnapshots() {
    static const std::vector<HostSnapshot> kSnapshots = {
        {qnv::kSnapshotServerDate, false, {"select current_date from rdb$database"}},
        {qnv::kSnapshotMovementKinds, true, {"select * from tipos_movimento", "order by descricao"}},
        {qnv::kSnapshotSettings, true, {"select * from configuracoes"}},
        {qnv::kSnapshotCentres, true, {"select nome, db from centros_distribuicao", "order by nome"}},
    };
    return kSnapshots;
}

void writeHostSnapshots(const TTavikIBDatabase& mainDb, const TTavikIBDatabase& supportDb) {
    std::exception_ptr first;
    const auto attempt = [&first](auto&& work) {
        try {
            work();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    // One connection per database: a refused login is tried once, not once
    // per file, and a server makes every login after a few refused ones wait.
    for (const bool fromSupport : {false, true}) {
        std::unique_ptr<TTavikIBDatabase> db = (fromSupport ? supportDb : mainDb).makePrivateCopy();
        bool connected = false;
        // The flag is set only if the login did not throw; otherwise this database's queries are
        // skipped and the other database still gets its turn.
        attempt([&] {
            db->setConnected(true);
            connected = true;
        });
        if (!connected)
            continue;
        // Each snapshot is attempted on its own, so one failing query costs only its own file.
        for (const HostSnapshot& s : hostSnapshots())
            if (s.fromSupport == fromSupport)
                attempt([&] { writeSnapshot(*db, s); });
        if (!fromSupport)
            attempt([&] { refreshPayees(*db); });
        attempt([&] { db->setConnected(false); });
    }
    // Reached after both databases: if only the support login is refused, the main database's work
    // is already done when the caller gets that error.
    if (first)
        std::rethrow_exception(first);
}

} // namespace kestros::cache

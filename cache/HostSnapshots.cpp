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

// Runs one statement on a connection of its own and saves the rows.
void writeSnapshot(const TTavikIBDatabase& model, const HostSnapshot& snapshot) {
    std::unique_ptr<TTavikIBDatabase> db = model.makePrivateCopy();
    db->setConnected(true);
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(db.get());
    TTavikIBQuery q;
    q.setDatabase(db.get());
    q.setTransaction(&tr);
    q.sqlClear();
    for (const std::string& line : snapshot.statement)
        q.sqlAdd(line);
    q.open();
    saveSnapshot(q.data(), snapshot.fileName);
    q.close();
    db->setConnected(false);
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
    for (const HostSnapshot& s : hostSnapshots())
        attempt([&] { writeSnapshot(s.fromSupport ? supportDb : mainDb, s); });
    attempt([&] { refreshPayees(mainDb); });
    if (first)
        std::rethrow_exception(first);
}

} // namespace kestros::cache

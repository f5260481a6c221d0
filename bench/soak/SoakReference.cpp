/*
 * Prepares the database for the load and settles afterwards which inserts survived it. prepare
 * recreates the entries table and digests the ledger, as a whole and row by row, so that replies
 * can be checked without asking the database again. oneRow and insert build the statements that
 * the clients send. countEntries reads the entries table back and compares it in both directions
 * with the acknowledged ones.
 */
#include "bench/soak/SoakReference.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

namespace kestros::soak {
namespace {

// Each statement commits in a transaction of its own, so the drop has taken effect before the
// create reuses the name.
void run(const fb::Attachment& att, const std::string& sql) {
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

} // namespace

SoakReference SoakReference::prepare(const std::string& connectionString, const fb::AttachOptions& options) {
    fb::Attachment att = fb::Attachment::attach(connectionString, options);
    {
        fb::Transaction tra = fb::Transaction::start(att);
        // Firebird stores unquoted names in upper case, hence the spelling here; the count is 0 or
        // 1.
        const TableData exists = fb::Statement::prepare(att, tra,
                                                        "select count(*) from rdb$relations "
                                                        "where rdb$relation_name = 'SOAK_LANCAMENTOS'")
                                     .fetchAll(tra, {});
        tra.commit();
        if (exists.value(0, 0).asInt64() != 0)
            run(att, "drop table soak_lancamentos");
    }
    run(att, "create table soak_lancamentos (cliente integer not null, seq integer not null, "
             "historico varchar(100), valor double precision, primary key (cliente, seq))");

    SoakReference ref;
    fb::Transaction tra = fb::Transaction::start(att);
    const TableData ledger = fb::Statement::prepare(att, tra, kWholeLedger).fetchAll(tra, {});
    tra.commit();
    ref.wholeLedger = tableDigest(ledger);
    // `select *` leaves the column order to the table, so CODDH is found by its name.
    std::size_t coddh = 0;
    while (coddh < ledger.fields.size() && ledger.fields[coddh].name != "CODDH")
        ++coddh;
    ref.keys.reserve(ledger.rowCount);
    for (std::size_t r = 0; r < ledger.rowCount; ++r) {
        std::string key(ledger.columns[coddh].textAt(r));
        // byKey copies the key before the next line moves it away, so the order matters. CODDH
        // must be unique: emplace keeps the first digest of a repeated key.
        ref.byKey.emplace(key, rowDigest(ledger, r));
        ref.keys.push_back(std::move(key));
    }
    return ref;
}

std::string SoakReference::oneRow(const std::string& key) {
    return "select * from kestros where CODDH = '" + key + "'";
}

// For seq 7 the stored text is "Comissão nº 7 d'Ávila ç €", with a single quote, and the value is
// 7.25.
std::string SoakReference::insert(int client, int seq) {
    // Accents and a quote, so the text crosses every encoding on the way.
    return "insert into soak_lancamentos values (" + std::to_string(client) + ", " + std::to_string(seq) +
           ", 'Comissão nº " + std::to_string(seq) + " d''Ávila ç €', " + std::to_string(seq) + ".25)";
}

// The table holds the entries of all runs since prepare, so `acknowledged` must cover them all, or
// earlier ones count as unacknowledged. With (0,0) and (0,1) acknowledged but (0,1) and (0,2)
// stored, the result is stored 2, missing 1, unacknowledged 1.
EntryCount countEntries(const std::string& connectionString, const fb::AttachOptions& options,
                        const std::set<EntryId>& acknowledged) {
    fb::Attachment att = fb::Attachment::attach(connectionString, options);
    fb::Transaction tra = fb::Transaction::start(att);
    const TableData rows =
        fb::Statement::prepare(att, tra, "select cliente, seq from soak_lancamentos").fetchAll(tra, {});
    tra.commit();
    std::set<EntryId> stored;
    for (std::size_t r = 0; r < rows.rowCount; ++r)
        stored.emplace(static_cast<int>(rows.value(r, 0).asInt64()), static_cast<int>(rows.value(r, 1).asInt64()));
    EntryCount c;
    c.stored = stored.size();
    for (const EntryId& id : acknowledged)
        c.missing += stored.count(id) ? 0 : 1;
    for (const EntryId& id : stored)
        c.unacknowledged += acknowledged.count(id) ? 0 : 1;
    return c;
}

} // namespace kestros::soak

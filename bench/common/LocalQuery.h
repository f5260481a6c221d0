#pragma once

#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <string>

namespace kestros::bench {

// A query on a connected local-mode connection to an embedded database file,
// wired as the main window wires its queries. The machine's INI file is not
// read, so a benchmark measures local mode whatever it says.
struct LocalQuery {
    explicit LocalQuery(const std::string& database) {
        db.setUseRegProps(false);
        db.setDatabaseName(database);
        db.params() = {"user_name=SYSDBA", "password=masterkey"};
        db.setConnected(true);
        tr.setDefaultDatabase(&db);
        q.setDatabase(&db);
        q.setTransaction(&tr);
    }

    TTavikIBDatabase db;
    TTavikIBTransaction tr;
    TTavikIBQuery q;
};

} // namespace kestros::bench

#pragma once

#include <string>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

namespace cache {

// One snapshot the host writes: the file in the cache folder and the
// statement that fills it, run on the main or on the support database.
struct HostSnapshot {
    std::string fileName;
    bool fromSupport = false;
    std::vector<std::string> statement;
};

// The snapshots a host application writes before it opens the module, shared
// by our host (qnv-host) and the tests that stand in for one: the server's date ("seg00.data"), the movement
// kinds ("seg02.data"), the settings row ("seg05.data") and the distribution
// centres ("seg07.data"). The payee snapshot ("seg13.data") is written too,
// with the module's own refresh, so the first opening of the module finds
// the payees of the main database.
const std::vector<HostSnapshot>& hostSnapshots();

// Writes every host snapshot into the cache folder from the two databases,
// on one private connection to each, modelled on them (neither is used or
// changed). A file is replaced only when its statement succeeded; the first
// failure is raised after the others have been tried, so one missing table
// does not leave the rest stale. A database that cannot be connected is
// tried once and its files are left as they are.
void writeHostSnapshots(const TTavikIBDatabase& mainDb, const TTavikIBDatabase& supportDb);

} // namespace cache
} // namespace kestros

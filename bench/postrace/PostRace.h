#pragma once

#include "data/fb/FbAttachment.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Workstations posting at the same moment: several processes of
// kestros-post-writer, each posting through the module's post path against
// one main database - locally through a Firebird server, or through the web
// server, as the host's INI file says - and a count of what got stored.
namespace kestros::postrace {

// A new main database for a race, through a Firebird server: the main tables
// and the payee every post goes to (7, ANA, supplier 3007).
void createRaceDatabase(const std::string& connection, const fb::AttachOptions& options);

struct RaceOptions {
    std::filesystem::path writer; // kestros-post-writer
    std::string database;         // the main database's connection string
    fb::AttachOptions login;
    int processes = 2;
    int postsEach = 500;
};

struct RaceResult {
    // The history text of each acknowledged post; every one is unique.
    std::vector<std::string> acknowledged;
    std::size_t refused = 0;    // posts that raised an error
    std::string firstRefusal;   // its message
    bool writersEnded = true;   // false when a writer crashed or never said it was done
};

// Starts the writers (the host's places come from this process's
// environment, QNV_INI and QNV_HOST_DIR), lets them all begin at once, and
// waits for them to end.
RaceResult runRace(const RaceOptions& options);

struct StoredCount {
    std::size_t missing = 0;             // acknowledged posts without their ledger entry
    std::size_t ledgerTwice = 0;         // identifiers held by more than one ledger entry
    std::size_t cashBookTwice = 0;       // identifiers held by more than one cash-book record
    std::size_t unmatchedCashBook = 0;   // cash-book records without the ledger entry of the same stamp
    std::size_t ledgerRows = 0;
    std::size_t cashBookRows = 0;
};

// What the database holds after a race.
StoredCount countStored(const std::string& connection, const fb::AttachOptions& options,
                        const std::vector<std::string>& acknowledged);

} // namespace kestros::postrace

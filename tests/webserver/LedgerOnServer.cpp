/*
 * Builds the database file directly with the demo generator, then gives it to the system user
 * firebird so the server can open it through the connection string; the destructor attaches as
 * sysdba and drops it.
 */
#include "tests/webserver/LedgerOnServer.h"
#include "tests/webserver/ServerDatabase.h"

#include "schema/DemoData.h"

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>

namespace kestros::test {

LedgerOnServer::LedgerOnServer(const std::filesystem::path& file, std::string connectionString, std::size_t rows)
    : connectionString_(std::move(connectionString)) {
    std::filesystem::remove(file);
    demo::MainProfile profile;
    profile.today = demo::localToday();
    profile.months = 1;
    profile.payees = 40;
    profile.entriesPerDay = 0; // the ledger comes from the bulk load alone
    profile.salesPerDay = 0;
    demo::createMainDatabase(file.string(), profile);
    demo::LargeLedgerOptions options;
    options.lastDay = profile.today;
    demo::fillLargeLedger(file.string(), rows, options);
    // Done last, once the file is complete. Giving a file to another user normally needs root, so
    // a run without it throws here, as does a machine without that user.
    const passwd* firebird = ::getpwnam("firebird");
    if (!firebird || ::chown(file.c_str(), firebird->pw_uid, firebird->pw_gid) != 0)
        throw std::runtime_error("cannot hand " + file.string() + " to the firebird user");
}

LedgerOnServer::~LedgerOnServer() {
    try {
        fb::Attachment::attach(connectionString_, sysdba()).dropDatabase();
    } catch (...) {
        // A database left behind goes with the server's folder.
    }
}

fb::AttachOptions LedgerOnServer::sysdba() { return ServerDatabase::sysdba(); }

} // namespace kestros::test

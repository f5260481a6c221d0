#pragma once

#include "data/fb/FbAttachment.h"
#include "data/table/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestros::demo {

// Credentials for the demo files. Opened in-process, a database takes any
// password; the user name still becomes the owner and CURRENT_USER.
fb::AttachOptions embeddedOptions();

// The workstation's local date.
DateTime localToday();

// A row of the support database's list of distribution centres.
struct CentreEntry {
    std::string name;     // NOME, as the centre list shows it
    std::string database; // DB, the connection string of the centre's main database
};

// Creates a support database at `path` (which must not exist) with bank
// accounts, the cost-centre tree, the settings row, the movement kinds and the
// given centres. Throws DatabaseError.
void createSupportDatabase(const std::string& path, const std::vector<CentreEntry>& centres);

// How one centre's main database is filled. The same profile always gives the
// same rows.
struct MainProfile {
    std::string centre = "BORVEX"; // written into the cash book's CD
    std::uint64_t seed = 1;
    DateTime today;                // the last day with entries; nothing is later
    int months = 6;                // counted back from today's month, which is included
    int payees = 24;
    int entriesPerDay = 10;        // average ledger entries of a working day; 0 for none
    int salesPerDay = 25;          // average sales lines of a working day
};

struct MainStats {
    std::size_t payees = 0;
    std::size_t inactivePayees = 0;
    std::size_t ledgerRows = 0;
    std::size_t salesRows = 0;
    std::size_t cashBookRows = 0;
    DateTime firstDay;
    DateTime lastDay;
};

// Creates a main database at `path` (which must not exist): payees, sales
// lines, ledger entries and the cash-book records of the entries posted by
// hand, from the first day of the first month up to and including today.
// There are entries on `today` whatever weekday it is. Throws DatabaseError.
MainStats createMainDatabase(const std::string& path, const MainProfile& profile);

struct DemoCentre {
    std::string name;
    std::string database; // absolute path of its main database
    MainStats stats;
};

struct DemoSet {
    std::string supportDatabase; // absolute path
    std::vector<DemoCentre> centres;
};

// Names of the centres of the demo set, in the order createDemoSet makes them.
const std::vector<std::string>& demoCentreNames();

// The files createDemoSet writes into `folder`.
std::vector<std::filesystem::path> demoSetFiles(const std::filesystem::path& folder);

// Creates `folder` if needed and, in it, a support database and one main
// database for each of the centres BORVEX, NORTE and LITORAL, with data up
// to `today`. None of demoSetFiles(folder) may exist.
DemoSet createDemoSet(const std::filesystem::path& folder, DateTime today);

// Progress of a long load: rows done out of all.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

struct LargeLedgerOptions {
    DateTime lastDay;              // the newest entries' day; zero means localToday()
    std::uint64_t seed = 7;
    int rowsPerDay = 500;          // the rows go back as many days as this needs
    // Rows per statement: 1 is a plain insert; more send that many inserts in
    // one EXECUTE BLOCK. In-process a plain insert is as fast (there is no
    // round trip to save); through a server the block saves one per row.
    unsigned rowsPerStatement = 1;
    std::size_t rowsPerTransaction = 250000;
    // Builds the ledger's indexes once after the load instead of updating them
    // per row (the primary key too when the ledger starts empty).
    bool rebuildIndexes = true;
    Progress progress;             // called now and then, and once at the end
};

struct LargeLedgerStats {
    std::size_t rows = 0;
    double seconds = 0;       // the whole load, index rebuild included
    double indexSeconds = 0;  // of which rebuilding the indexes
    DateTime firstDay;
    DateTime lastDay;
};

// Adds `rows` generated ledger entries to the existing main database at
// `path` (a file opened in-process), for the payees in its
// favorecidos_kestros (a generated set is inserted first when it has none).
// Forced writes are off during the load and on again afterwards. The
// entries' CODDH must not collide with rows already there, so use it on a
// database without ledger entries for the same days. Throws DatabaseError.
LargeLedgerStats fillLargeLedger(const std::string& path, std::size_t rows, const LargeLedgerOptions& options = {});

// How much a posting catalogue adds: the sizes of a large distributor.
struct PostingCatalogSize {
    int costCentres = 2000;   // under the posting root, groups and their leaves
    int payees = 5000;        // most of them active
    int bankAccounts = 500;
    std::uint64_t seed = 11;
};

// Adds a large, realistic posting catalogue to an existing support database
// and main database of the demo kind (createSupportDatabase,
// createMainDatabase): cost centres in groups of leaves under the posting
// root, payees with supplier codes after the codes already there, and bank
// accounts of a few banks and many branches. Throws DatabaseError.
void addPostingCatalog(const std::string& supportPath, const std::string& mainPath,
                       const PostingCatalogSize& size = {});

} // namespace kestros::demo

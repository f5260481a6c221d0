#pragma once

#include "data/fb/FbAttachment.h"
#include "data/dataset/MemTable.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "data/table/DateTime.h"
#include "data/table/TableData.h"
#include "posting/EntryChecks.h"
#include "posting/EntryClock.h"
#include "support/HostEnvironment.h"
#include "support/TempDir.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros::test {

// One row as column name → value, and every row of a result so.
using Record = std::map<std::string, Value>;
std::vector<Record> records(const TableData& rows);

// A database the posting tests write to, with a reader of its own that knows
// nothing of how the rows got there. Created empty with the schema's tables,
// dropped with the object.
class PostingDatabase {
public:
    // A new database with the script's tables and these rows.
    PostingDatabase(std::string connection, fb::AttachOptions options, std::string_view script,
                    const std::vector<const char*>& rows);
    // A database that exists already (a copy of a made one), taken over.
    PostingDatabase(std::string connection, fb::AttachOptions options);
    ~PostingDatabase();
    PostingDatabase(const PostingDatabase&) = delete;
    PostingDatabase& operator=(const PostingDatabase&) = delete;

    const std::string& connection() const { return connection_; }
    const fb::AttachOptions& options() const { return options_; }
    void run(const std::string& sql) const;
    TableData fetch(const std::string& sql) const;
    std::int64_t count(const std::string& sql) const;
    std::vector<Record> records(const std::string& sql) const { return test::records(fetch(sql)); }
    // Names the database and its user on a connection, which is left unconnected.
    void configure(TTavikIBDatabase& db) const;

private:
    std::string connection_;
    fb::AttachOptions options_;
};

// Where the databases live: opened in this process, or on the tests' private
// Firebird server (for the web server, which reaches databases through it).
enum class Where { Embedded, Server };

// The two databases posting works with, with a small catalogue (cost centres
// under the root 2.01, accounts, movement kinds, payees), and the host's
// places (INI file and cache folder) in a temporary folder.
//
// Cost centres: 2.01 (root), 2.01.1 (a leaf beside 2.01.10, which merely
// starts the same), 2.01.10, 2.01.02 with the leaves 2.01.02.001 (CRÉDITO,
// NÃO) and 2.01.02.002, and 1 / 1.01 outside the root.
// Payees: 7 ANA (supplier 3007), 15 JOÃO D'ÁVILA (3015), 40 INATIVO (not
// active, so outside the payee snapshot; supplier 4040), 41 SEM FORNECEDOR
// (no supplier code).
class PostingWorld {
public:
    explicit PostingWorld(Where where = Where::Embedded);
    ~PostingWorld();

    const PostingDatabase& main() const { return *main_; }
    const PostingDatabase& support() const { return *support_; }
    const HostEnvironment& host() const { return host_; }

    // The day the host's date snapshot holds: a Tuesday no workstation clock is at.
    static DateTime snapshotDay() { return DateTime::fromDate(2024, 3, 5); }

    // The host's snapshots: seg00 (snapshotDay), seg01, seg02, seg05 and seg13.
    void writeSnapshots() const;
    void writeSnapshot(const std::string& fileName, const PostingDatabase& db, const std::string& sql) const;

private:
    TempDir dir_;
    HostEnvironment host_;
    std::unique_ptr<PostingDatabase> main_;
    std::unique_ptr<PostingDatabase> support_;
};

// An entry every check lets through: ANA (7), a leaf cost centre, cash book on.
EntryFields validEntry();

// The main window's side of a post: both connections connected (in the mode
// the INI file says), the shared query and transaction, the payee table from
// the snapshot, and a stepping clock from 2024-03-03 09:05:07.042, a Sunday.
class PostingRig {
public:
    explicit PostingRig(const PostingWorld& world);

    std::optional<CheckFailure> post(const EntryFields& fields);
    // What OK does: the checks (the leaf check on the support database), then the post.
    std::optional<CheckFailure> confirm(const EntryFields& fields);

    static DateTime clockStart() { return DateTime::fromParts(2024, 3, 3, 9, 5, 7, 42); }

    TTavikIBDatabase mainDb;
    TTavikIBDatabase supportDb;
    TTavikIBTransaction transaction;
    TTavikIBQuery query;
    std::unique_ptr<MemTable> payees;
    SteppingClock clock{clockStart()};
};

} // namespace kestros::test

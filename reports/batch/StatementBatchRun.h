#pragma once

#include "ledger/Balances.h"
#include "ledger/IssuedStatements.h"
#include "reports/batch/StatementBatch.h"
#include "reports/engine/PrepareContext.h"
#include "reports/export/Exporter.h"

#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace kestros::reports {

// Where a batch writes and what.
struct BatchOutput {
    std::filesystem::path folder;     // made when missing
    std::vector<ExportFormat> formats; // each payee gets one file (or a file per page) of each
    unsigned jobs = 0;                // statements written at once; 0 means one per core
    bool replaceExisting = false;     // otherwise a file already there is left alone and the payee fails
};

// What became of one payee's statement.
struct PayeeOutcome {
    BatchPayee payee;
    std::size_t rows = 0;
    Balances balances;
    std::vector<std::string> files; // names in the folder, of the files written whole
    std::string error;              // why the payee failed; empty when every file was written
    bool skipped = false;           // no entries in the period, and none wanted: nothing written
    std::string verificationCode{}; // the code its statement carries (statementCode)

    bool failed() const { return !error.empty(); }
};

struct BatchOutcome {
    std::vector<PayeeOutcome> payees; // the payees done (written or failed), in the batch's order
    std::size_t skipped = 0;          // payees left out for having no entries in the period
    std::size_t total = 0;            // payees in the batch
    bool interrupted = false;         // stopped before every payee was done
    std::filesystem::path summary;    // the summary file written in the folder

    std::size_t failedCount() const;
    std::size_t writtenCount() const { return payees.size() - failedCount(); }
    bool allWritten() const { return !interrupted && failedCount() == 0; }
};

// Told of each payee as it is done (skipped ones too), from the thread that
// did it, one call at a time. A window hands the news to its own thread.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    virtual void payeeDone(const PayeeOutcome& outcome, std::size_t done, std::size_t total) = 0;
};

// The summary file every batch leaves in its folder.
inline constexpr const char* kBatchSummaryFileName = "resumo.csv";

// Writes each payee's statement in every format asked for, on `jobs`
// threads. Each thread reads its payees' rows on a connection of its own as
// the main window reads them for one payee, with the same balances, and
// prints the window's statement of them. Files are written whole or not at
// all, never over a file already there unless replaceExisting; a payee that
// fails (its rows, its files) does not stop the others. A stop request ends
// the statements in hand without leaving a file of them, and no new one
// starts. Whatever happens, the summary is written last, listing the payees
// done. Throws ExportError when the folder cannot be made or the summary not
// written.
BatchOutcome runStatementBatch(const StatementBatch& batch, const BatchOutput& output,
                               const PrepareContext& context, BatchProgress* progress = nullptr,
                               std::stop_token stop = {});

// The statements a batch issued, one per payee whose files were all written,
// as the record of issued statements keeps them.
std::vector<IssuedStatement> issuedStatementsOf(const StatementBatch& batch, const BatchOutput& output,
                                                const BatchOutcome& outcome);

} // namespace kestros::reports

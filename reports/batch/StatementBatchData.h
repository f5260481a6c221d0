#pragma once

#include "data/dataset/MemTable.h"
#include "data/table/DateTime.h"
#include "ledger/Balances.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

namespace reports {

// Which payees a batch of statements covers, and for which period.
struct BatchSelection {
    DateTime firstDay;
    DateTime lastDay;
    // The payees by code, in the order wanted. Empty: every payee of the
    // payee list (the active ones, by name).
    std::vector<std::int32_t> payeeCodes;
    // Payees without entries in the period get a statement too (an empty one).
    bool includeEmpty = false;
};

struct BatchPayee {
    std::int32_t code = 0;
    std::string name;
};

// One payee's statement: its rows of the period and the figures that the
// main window would show for it.
struct PayeeShare {
    BatchPayee payee;
    std::vector<std::uint32_t> rows; // data rows of the batch's ledger, in printing order
    Balances balances;               // the period's sums and the payee's general balance
};

// What a batch prints, read from the database in one go: every row of the
// period for all its payees at once, shared by their statements, which only
// read it.
struct StatementBatchData {
    DateTime firstDay;
    DateTime lastDay;
    std::unique_ptr<MemTable> ledger; // the ledger's fixed fields, ordered by date and time
    std::vector<PayeeShare> payees;   // in the batch's order
    std::size_t emptySkipped = 0;     // payees left out for having no entries in the period
};

// Codes asked for that no payee has.
class UnknownPayeesError : public std::runtime_error {
public:
    explicit UnknownPayeesError(const std::vector<std::int32_t>& codes);
    const std::vector<std::int32_t>& codes() const { return codes_; }

private:
    std::vector<std::int32_t> codes_;
};

// Reads the payees, the period's ledger rows and the general balances on a
// private connection modelled on `mainDb` (in its mode, local or through the
// web server), and shares the rows out. Database errors reach the caller;
// UnknownPayeesError for codes of no payee. Runs on the thread that owns the
// connection's messages (a window's UI thread).
StatementBatchData loadStatementBatch(const TTavikIBDatabase& mainDb, const BatchSelection& selection);

} // namespace reports
} // namespace kestros

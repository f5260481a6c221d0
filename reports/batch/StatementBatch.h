#pragma once

#include "data/table/DateTime.h"
#include "reports/model/ReportErrors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestros {
class TTavikIBDatabase;
}

namespace kestros::reports {

// Which payees a batch of statements covers, and for which period.
struct BatchSelection {
    DateTime firstDay;
    DateTime lastDay;
    // The payees by code, in the order wanted. Empty: every payee of the
    // payee list (the active ones, by name).
    std::vector<std::int32_t> payeeCodes;
    // Payees without entries in the period get a statement too (an empty one).
    bool includeEmpty = false;
    // The distribution centre's name, which each statement's verification code covers.
    std::string centre{};
};

struct BatchPayee {
    std::int32_t code = 0;
    std::string name;
};

// A batch ready to run: the period, the payees in order, and the centre's
// database as the batch's own connections copy it (name, credentials; the
// mode comes from the settings file as each connects).
struct StatementBatch {
    DateTime firstDay;
    DateTime lastDay;
    std::vector<BatchPayee> payees;
    bool includeEmpty = false;
    std::string centre;
    std::shared_ptr<const TTavikIBDatabase> database;
};

// Codes asked for that no payee has.
class UnknownPayeesError : public ReportError {
public:
    explicit UnknownPayeesError(const std::vector<std::int32_t>& codes);
    const std::vector<std::int32_t>& codes() const { return codes_; }

private:
    std::vector<std::int32_t> codes_;
};

// Reads the payees on a private connection modelled on `mainDb` (`mainDb`
// itself is neither used nor changed): the payee list's, or those of the
// codes asked for, whatever their state. Database errors reach the caller;
// UnknownPayeesError for codes of no payee. Runs on the thread that owns the
// connection's messages (a window's UI thread); the rows are read later, by
// the batch's workers.
StatementBatch planStatementBatch(const TTavikIBDatabase& mainDb, const BatchSelection& selection);

} // namespace kestros::reports

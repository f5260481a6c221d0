#pragma once

#include "data/format/WorkstationFormat.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/FilterStatement.h"

#include <exception>
#include <optional>
#include <string>

namespace kestros {

// What became of a filter that was asked for.
struct FilterOutcome {
    bool applied = false;
    std::string reason; // why not, when not applied: the database's message or the value's fault
    // The database's refusal itself, for the window to show what stands behind
    // it (the web server's error page); null otherwise.
    std::exception_ptr refusal;
};

// The ledger query's filter: one condition on one field, on and off in turn.
// The flag is kept in the query's tag (0: no filter, 1: applied), where the
// window reads it; only this class reads and writes it. The statement from
// just before the filter is kept here, for the press that removes it. The
// ledger query forgets the flag whenever it writes a new statement.
//
// Parameter values survive every change of the statement text: each parameter
// of the new text gets the value of the one of the same name before.
class LedgerFilter {
public:
    static bool isApplied(const TTavikIBQuery& q) { return q.tag() != kNotApplied; }
    // A statement written anew carries no filter.
    static void forget(TTavikIBQuery& q) { q.setTag(kNotApplied); }

    // Narrows the open query by the choice and runs it again. Every value is
    // read and checked before the query is touched: a date or time that cannot
    // be read raises ConversionError, and a value that cannot go into the
    // statement is refused (not applied, with the reason), in both cases with
    // the list as it was. When the database rejects the narrowed statement,
    // the earlier one is opened again and the outcome says why it was not
    // applied; an error of that second opening reaches the caller.
    FilterOutcome apply(TTavikIBQuery& q, const FilterChoice& choice, const WorkstationFormat& format, int thisYear);
    // The same, with this year (for dates typed with a short year) from the workstation's clock.
    FilterOutcome apply(TTavikIBQuery& q, const FilterChoice& choice, const WorkstationFormat& format);

    // Puts back the statement from before the filter and runs it again; the
    // flag is cleared once that has worked. Its errors reach the caller with
    // the flag as it was.
    void remove(TTavikIBQuery& q);

    // The statement the next removal goes back to (empty before any filter).
    const std::string& savedStatement() const { return saved_; }
    // The filter last applied, in words (describeFilter); empty once removed
    // or when the last one was not applied.
    const std::string& description() const { return description_; }
    // The same filter as a plain value; nullopt likewise.
    const std::optional<FilterSetting>& setting() const { return setting_; }

private:
    static constexpr int kNotApplied = 0;
    static constexpr int kApplied = 1;

    std::string saved_;
    std::string description_;
    std::optional<FilterSetting> setting_;
};

} // namespace kestros

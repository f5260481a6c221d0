/*
 * Switches the ledger query between its current statement and one narrowed by a filter. Applying
 * works out the narrowed text, saves the current one, then closes, rewrites and reopens the query;
 * if the database refuses, the saved text is opened again. Removing goes back to the saved text,
 * so it needs an earlier apply to have something to go back to.
 */
#include "ledger/LedgerFilter.h"

#include "data/platform/LocalClock.h"

#include <exception>

namespace kestros {
namespace {

// A new statement text rebuilds the parameter list empty; the values given
// before go back by name.
void replaceStatement(TTavikIBQuery& q, const std::string& text) {
    ParamList before = q.params();
    q.setSQLText(text);
    for (std::size_t i = 0; i < q.params().count(); ++i) {
        Param& p = q.params()[i];
        // A parameter with no namesake in the old text stays as setSQLText left it.
        if (const Param* old = before.findParam(p.name())) {
            p.setDataType(old->dataType());
            p.setKind(old->kind());
            p.setValue(old->value());
        }
    }
}

} // namespace

FilterOutcome LedgerFilter::apply(TTavikIBQuery& q, const FilterChoice& choice, const WorkstationFormat& format,
                                  int thisYear) {
    const std::string statement = q.sqlText();
    std::string filtered;
    try {
        // Built before close(), so a FilterValueError returns with the query still open and the
        // saved statement, description and setting unchanged.
        filtered = filteredStatement(statement, choice, format, thisYear);
    } catch (const FilterValueError& e) {
        return {false, e.what(), nullptr};
    }

    q.close();
    saved_ = statement;
    description_.clear();
    setting_.reset();
    replaceStatement(q, filtered);
    try {
        q.open();
    } catch (const std::exception& e) {
        // The refusal is captured before the reopening below, which can throw an error of its own;
        // that one then leaves in place of this outcome.
        FilterOutcome refused{false, e.what(), std::current_exception()};
        replaceStatement(q, saved_);
        q.open();
        forget(q);
        return refused;
    }
    q.setTag(kApplied);
    description_ = describeFilter(choice);
    setting_ = filterSettingOf(choice);
    return {true, {}, nullptr};
}

FilterOutcome LedgerFilter::apply(TTavikIBQuery& q, const FilterChoice& choice, const WorkstationFormat& format) {
    int year = 0, month = 0, day = 0;
    platform::localNow().toDate(year, month, day);
    return apply(q, choice, format, year);
}

void LedgerFilter::remove(TTavikIBQuery& q) {
    q.close();
    replaceStatement(q, saved_);
    q.open();
    forget(q);
    description_.clear();
    setting_.reset();
}

} // namespace kestros

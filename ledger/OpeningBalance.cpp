/*
 * Works out the general balance and the balance carried into a period's first day. A single
 * statement fetches the general figure and the share of it dated on or after that day; the carried
 * balance is the first less the second.
 */
#include "ledger/OpeningBalance.h"

#include "cache/Lookups.h"
#include "data/sql/SqlLiterals.h"
#include "ledger/Balances.h"

namespace kestros {
namespace {

// The general balance's statement narrowed by the day; it checks the code.
std::string entriesStatement(int payeeIndex, const std::string& payeeCode, const char* comparison,
                             DateTime firstDay) {
    // The joining word relies on the general statement having a where clause just when payeeIndex
    // is above 0.
    return generalBalanceStatement(payeeIndex, payeeCode) + (payeeIndex > 0 ? " and " : " where ") + "(data " +
           comparison + " " + sql::dateLiteral(firstDay) + ")";
}

} // namespace

std::string laterEntriesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay) {
    return entriesStatement(payeeIndex, payeeCode, ">=", firstDay);
}

std::string earlierEntriesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay) {
    return entriesStatement(payeeIndex, payeeCode, "<", firstDay);
}

std::string carriedBalancesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay) {
    // Two subselects over Firebird's one-row table give one row; carriedBalancesOf relies on the
    // general figure coming first.
    return "select (" + generalBalanceStatement(payeeIndex, payeeCode) + "), (" +
           laterEntriesStatement(payeeIndex, payeeCode, firstDay) + ") from rdb$database";
}

CarriedBalances carriedBalances(const TTavikIBDatabase& mainDb, int payeeIndex, const std::string& payeeCode,
                                DateTime firstDay) {
    return carriedBalancesOf(lookup::numbers(mainDb, carriedBalancesStatement(payeeIndex, payeeCode, firstDay)));
}

CarriedBalances carriedBalancesOf(const std::vector<double>& row) {
    const double general = row.empty() ? 0 : row[0];
    // A missing number counts as 0: 500 and 120 give 500 and 380, while 500 alone gives 500 twice.
    const double later = row.size() < 2 ? 0 : row[1];
    return CarriedBalances{general, general - later};
}

} // namespace kestros

#pragma once

#include "data/table/DateTime.h"

#include <string>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

// What the ledger held before a period and holds in all: the two figures that
// need the whole ledger, not only the period's rows.
struct CarriedBalances {
    double general = 0; // VALOR of every entry, all dates
    double opening = 0; // VALOR of the entries dated before the period's first day
};

// The general balance (generalBalanceStatement) and the opening balance, of
// one payee (payeeIndex above 0) or of every payee, by one lookup on a
// private connection modelled on `mainDb`: in multi-tier mode one request.
//
// Summing every earlier entry would read nearly the whole ledger a second
// time; the entries from the first day on are few and the index on DATA
// reaches them directly. So the opening balance is the general balance less
// those, both read by one statement (carriedBalancesStatement) so that they
// see the same entries, whatever is posted meanwhile. Errors of the lookup
// reach the caller.
CarriedBalances carriedBalances(const TTavikIBDatabase& mainDb, int payeeIndex, const std::string& payeeCode,
                                DateTime firstDay);

// The two figures from the one row carriedBalancesStatement answers (no row,
// or a missing column, reads as zero).
CarriedBalances carriedBalancesOf(const std::vector<double>& row);

// The statements. A payee code that is no whole number raises LedgerError.
// Days are written 'mm/dd/yyyy' as in the balances' statements.
//   select sum(valor) from kestros where (data >= '<first day>')
//   select sum(valor) from kestros where (data < '<first day>')
// each with "(codigo_favorecido = <code>) and " before the date for a payee;
// the lookup runs the general balance's statement and the first of these as
// the two columns of one row:
//   select (<general balance>), (<later entries>) from rdb$database
// The second is what a person checks the opening balance against.
std::string laterEntriesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay);
std::string earlierEntriesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay);
std::string carriedBalancesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay);

} // namespace kestros

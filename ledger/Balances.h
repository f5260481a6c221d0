#pragma once

#include "data/table/DateTime.h"
#include "data/dataset/MemTable.h"
#include "data/format/NumberFormat.h"

#include <string>

namespace kestros {

class TTavikIBDatabase;
class TTavikIBQuery;

// The figures under the ledger grid.
struct Balances {
    double sales = 0;   // VENDA of the period's rows, or the period's sales in custo for every payee
    double period = 0;  // VALOR of the period's rows
    double kestro = 0;  // VALOR of the period's rows that come from a sale (VENDA > 0)
    double general = 0; // VALOR of every row of the payee, or of every row, all dates
    double opening = 0; // VALOR of the rows of the payee, or of every row, dated before the period

    // What the period ends on: the opening balance and the period's rows.
    double closing() const { return opening + period; }

    // One of the period's rows added to the period's figures (NULLs read as zero).
    void addRow(double valor, double venda) {
        sales += venda;
        if (venda > 0)
            kestro += valor;
        period += valor;
    }
};

// Sums the rows the ledger holds in memory (only the filtered ones when a
// filter is on), NULLs counting as zero, with the table's views detached so
// nothing repaints per row; the table ends on its first row and its views are
// told once. `general` and `opening` stay zero. A closed table raises DataSetError.
Balances sumLedgerRows(MemTable& ledger);

// The in-memory sums, then the general and the opening balance
// (carriedBalances) and, for every payee, the period's sales from custo, by
// one-value lookups on private connections modelled on `mainDb`. Errors of the
// lookups reach the caller; a NULL sum reads as zero.
Balances computeBalances(TTavikIBQuery& ledger, const TTavikIBDatabase& mainDb, int payeeIndex,
                         const std::string& payeeCode, DateTime first, DateTime last);

// The lookups' statements. A payee code that is no whole number raises
// LedgerError. The days are written 'mm/dd/yyyy' with a fixed slash: Firebird
// reads a literal with dots as day first, so a workstation separator would
// change which day is meant.
std::string generalBalanceStatement(int payeeIndex, const std::string& payeeCode);
std::string periodSalesStatement(DateTime first, DateTime last);

// "sales / period / kestro", each in the money format.
std::string balanceLine(const Balances& b, const NumberSeparators& sep);
// The same line before any figure is known: zero three times.
std::string zeroBalanceLine(const NumberSeparators& sep);

} // namespace kestros

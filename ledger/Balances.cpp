/*
 * Builds the figures under the ledger grid from two sources: the rows in memory, summed in one
 * pass, and lookups in the database for what lies outside the period. Throughout, a payee index of
 * zero or less means every payee, and the payee code is then not used in the statement built here.
 */
#include "ledger/Balances.h"

#include "cache/Lookups.h"
#include "data/dataset/VisibleRows.h"
#include "data/sql/SqlLiterals.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/ControlsDisabled.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/OpeningBalance.h"

namespace kestros {

Balances sumLedgerRows(MemTable& ledger) {
    ledger.first(); // a closed ledger fails here, before the views are touched
    ControlsDisabled detached(ledger);
    const VisibleRows rows(ledger);
    const CellColumn valor = rows.column("VALOR");
    const CellColumn venda = rows.column("VENDA");
    Balances b;
    const std::size_t n = rows.size();
    for (std::size_t pos = 0; pos < n; ++pos)
        b.addRow(valor.numberOrZero(pos), venda.numberOrZero(pos));
    ledger.first();
    return b;
}

std::string generalBalanceStatement(int payeeIndex, const std::string& payeeCode) {
    if (payeeIndex <= 0)
        return "select sum(valor) from kestros";
    // The code goes into the statement as bare text, so it must pass as a plain payee code before
    // it is joined.
    if (!isPlainPayeeCode(payeeCode))
        throw LedgerError("Código de favorecido inválido: '" + payeeCode + "'");
    return "select sum(valor) from kestros where (codigo_favorecido = " + payeeCode + ")";
}

// Both days are included, as between takes in its two ends.
std::string periodSalesStatement(DateTime first, DateTime last) {
    return "select sum(quant * valor_bruto) from custo where referencia between " + sql::dateLiteral(first) + " and " +
           sql::dateLiteral(last);
}

Balances computeBalances(TTavikIBQuery& ledger, const TTavikIBDatabase& mainDb, int payeeIndex,
                         const std::string& payeeCode, DateTime first, DateTime last) {
    // Summed first, so a closed ledger raises its error before a lookup is sent. The sales found
    // here stand for a single payee; for every payee the sum from custo overwrites them below.
    Balances b = sumLedgerRows(ledger);
    const CarriedBalances carried = carriedBalances(mainDb, payeeIndex, payeeCode, first);
    b.general = carried.general;
    b.opening = carried.opening;
    if (payeeIndex <= 0)
        b.sales = lookup::number(mainDb, periodSalesStatement(first, last));
    return b;
}

std::string balanceLine(const Balances& b, const NumberSeparators& sep) {
    return formatBalance(b.sales, sep) + " / " + formatBalance(b.period, sep) + " / " + formatBalance(b.kestro, sep);
}

std::string zeroBalanceLine(const NumberSeparators& sep) { return balanceLine(Balances{}, sep); }

} // namespace kestros

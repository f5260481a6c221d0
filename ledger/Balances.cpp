#include "ledger/Balances.h"

#include "cache/Lookups.h"
#include "data/sql/SqlLiterals.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/ControlsDisabled.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"

namespace kestros {
namespace {

// Reads a numeric column as doubles without building a Value per row, which is
// what keeps a million rows well inside a click.
double numberAt(const ColumnData& c, std::size_t row, std::int16_t scale) {
    if (c.isNull(row))
        return 0.0;
    switch (c.type()) {
    case DataType::Float:
    case DataType::Currency:
        return c.fixedAt<double>(row);
    case DataType::Integer:
    case DataType::AutoInc:
        return c.fixedAt<std::int32_t>(row);
    case DataType::SmallInt:
        return c.fixedAt<std::int16_t>(row);
    case DataType::LargeInt:
        return static_cast<double>(c.fixedAt<std::int64_t>(row));
    case DataType::BCD:
    case DataType::FMTBcd:
        return scaledToDouble(c.fixedAt<std::int64_t>(row), scale);
    default:
        return c.valueAt(row, scale).asDouble();
    }
}

} // namespace

Balances sumLedgerRows(MemTable& ledger) {
    ledger.first(); // a closed ledger fails here, before the views are touched
    ControlsDisabled detached(ledger);
    const Field& valor = ledger.fieldByName("VALOR");
    const Field& venda = ledger.fieldByName("VENDA");
    const ColumnData& valores = ledger.data().columns[valor.column()];
    const ColumnData& vendas = ledger.data().columns[venda.column()];
    Balances b;
    const std::size_t n = ledger.recordCount();
    for (std::size_t pos = 0; pos < n; ++pos) {
        const std::size_t row = ledger.dataRowAt(pos);
        const double v = numberAt(valores, row, valor.scale());
        const double s = numberAt(vendas, row, venda.scale());
        b.sales += s;
        if (s > 0)
            b.kestro += v;
        b.period += v;
    }
    ledger.first();
    return b;
}

std::string generalBalanceStatement(int payeeIndex, const std::string& payeeCode) {
    if (payeeIndex <= 0)
        return "select sum(valor) from kestros";
    if (!isPlainPayeeCode(payeeCode))
        throw LedgerError("Código de favorecido inválido: '" + payeeCode + "'");
    return "select sum(valor) from kestros where (codigo_favorecido = " + payeeCode + ")";
}

std::string periodSalesStatement(DateTime first, DateTime last) {
    return "select sum(quant * valor_bruto) from custo where referencia between " + sql::dateLiteral(first) + " and " +
           sql::dateLiteral(last);
}

Balances computeBalances(TTavikIBQuery& ledger, const TTavikIBDatabase& mainDb, int payeeIndex,
                         const std::string& payeeCode, DateTime first, DateTime last) {
    Balances b = sumLedgerRows(ledger);
    b.general = lookup::number(mainDb, generalBalanceStatement(payeeIndex, payeeCode));
    if (payeeIndex <= 0)
        b.sales = lookup::number(mainDb, periodSalesStatement(first, last));
    return b;
}

std::string balanceLine(const Balances& b, const NumberSeparators& sep) {
    return formatBalance(b.sales, sep) + " / " + formatBalance(b.period, sep) + " / " + formatBalance(b.kestro, sep);
}

std::string zeroBalanceLine(const NumberSeparators& sep) { return balanceLine(Balances{}, sep); }

} // namespace kestros

#pragma once

#include "data/table/TableData.h"
#include "ledger/LedgerQuery.h"

#include <cmath>
#include <string>
#include <vector>

namespace kestros::test {

// Rows with every column of kestros, as the ledger query loads them.
struct FullRow {
    DateTime data;
    DateTime hora;
    int codigo;
    const char* historico;
    double valor; // NaN for NULL
    double venda; // NaN for NULL
};

inline TableData fullLedgerRows(const std::vector<FullRow>& rows) {
    TableData t = emptyLedgerTable();
    const auto maybe = [](double v) { return std::isnan(v) ? Value() : Value(v); };
    int n = 0;
    for (const FullRow& r : rows) {
        ++n;
        t.appendRow({"C" + std::to_string(n), r.data, r.hora, r.codigo, 1000 + n, r.historico, maybe(r.valor), "ANA",
                     "DOC" + std::to_string(n), maybe(r.venda), Value(), "2.01.01 - FRETE"});
    }
    return t;
}

} // namespace kestros::test

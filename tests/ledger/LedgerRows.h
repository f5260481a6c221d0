#pragma once

#include "data/table/TableData.h"

#include <string>
#include <vector>

namespace kestros::test {

// A few ledger rows in memory, with the columns the grid tools look at.
struct LedgerRowSpec {
    int codigo;
    const char* historico;
    double valor; // NaN for NULL
    DateTime data;
};

inline TableData ledgerRows(const std::vector<LedgerRowSpec>& rows) {
    TableData t;
    t.addField({"CODIGO_FAVORECIDO", DataType::Integer, 0, 0, "\"KESTROS\".\"CODIGO_FAVORECIDO\""});
    t.addField({"HISTORICO", DataType::String, 100, 0, "\"KESTROS\".\"HISTORICO\""});
    t.addField({"VALOR", DataType::Float, 0, 0, "\"KESTROS\".\"VALOR\""});
    t.addField({"DATA", DataType::Date, 0, 0, "\"KESTROS\".\"DATA\""});
    for (const auto& r : rows)
        t.appendRow({r.codigo, r.historico, r.valor == r.valor ? Value(r.valor) : Value(), r.data});
    return t;
}

} // namespace kestros::test

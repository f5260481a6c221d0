#pragma once

#include "data/table/TableData.h"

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
    TableData t;
    const auto field = [&](const char* name, DataType type, std::int32_t size) {
        t.addField({name, type, size, 0, "\"KESTROS\".\"" + std::string(name) + "\""});
    };
    field("CODDH", DataType::String, 30);
    field("DATA", DataType::Date, 0);
    field("HORA", DataType::Time, 0);
    field("CODIGO_FAVORECIDO", DataType::Integer, 0);
    field("LOTE", DataType::Integer, 0);
    field("HISTORICO", DataType::String, 100);
    field("VALOR", DataType::Float, 0);
    field("USUARIO", DataType::String, 20);
    field("DOCUMENTO", DataType::String, 20);
    field("VENDA", DataType::Float, 0);
    field("MOTORISTA", DataType::String, 50);
    field("CENTRO_CUSTO", DataType::String, 50);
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

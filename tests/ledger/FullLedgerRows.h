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

// Eight rows, one a day from 1 March 2024, histories out of alphabetical
// order (JOSE, ABONO, MARIA, JOAO, BENTO, CARLA, ZECA, DAVI), VALOR 10, -1,
// 30, -3, 50, -5, 70, -7 and no sale.
inline std::vector<FullRow> eightDaysOfMarch() {
    std::vector<FullRow> rows;
    const char* histories[] = {"JOSE", "ABONO", "MARIA", "JOAO", "BENTO", "CARLA", "ZECA", "DAVI"};
    for (int i = 0; i < 8; ++i)
        rows.push_back({DateTime::fromDate(2024, 3, 1 + i), DateTime::fromTime(8, i, 0), 10 + i, histories[i],
                        i % 2 == 0 ? 10.0 * (i + 1) : -1.0 * i, std::nan("")});
    return rows;
}

} // namespace kestros::test

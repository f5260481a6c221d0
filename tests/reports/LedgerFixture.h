#pragma once

#include "data/table/TableData.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerQuery.h"

#include <cmath>
#include <string>
#include <vector>

namespace kestros::test {

// Ledger rows with the fields the statement prints; the rest get plain values.
struct StatementRow {
    DateTime data;
    const char* historico;
    int lote;
    double venda; // NaN for NULL
    double valor; // NaN for NULL
    int codigo = 7;
};

inline TableData statementRows(const std::vector<StatementRow>& rows) {
    TableData t = emptyLedgerTable();
    const auto maybe = [](double v) { return std::isnan(v) ? Value() : Value(v); };
    int n = 0;
    for (const StatementRow& r : rows) {
        ++n;
        t.appendRow({"C" + std::to_string(n), r.data, DateTime::fromTime(8, 0, 0), r.codigo, r.lote, r.historico,
                     maybe(r.valor), "ANA", "DOC" + std::to_string(n), maybe(r.venda), Value(), "2.01.01"});
    }
    return t;
}

// `count` rows numbered from 1: HISTORICO "LANÇAMENTO n", LOTE 1000 + n, a
// day for every ten rows from 1 March 2024, VENDA n * 10.5 (NULL for every
// third), VALOR n - 0.25 (negative for every fourth).
inline TableData numberedRows(int count) {
    std::vector<std::string> texts;
    std::vector<StatementRow> rows;
    texts.reserve(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
        texts.push_back("LANÇAMENTO " + std::to_string(n));
        const double venda = n % 3 == 0 ? NAN : n * 10.5;
        const double valor = (n % 4 == 0 ? -1 : 1) * (n - 0.25);
        rows.push_back({DateTime::fromDate(2024, 3, 1 + (n - 1) / 10 % 28), nullptr, 1000 + n, venda, valor});
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].historico = texts[i].c_str();
    return statementRows(rows);
}

// The ledger query as the main window holds it, with its fixed fields,
// loaded with rows in memory.
struct LedgerQueryFixture {
    LedgerQueryFixture() { defineLedgerFields(q); }
    void load(TableData rows) { q.loadData(std::move(rows)); }
    TTavikIBQuery q;
};

} // namespace kestros::test

/*
 * Supplies the ledger rows, the filled-in layout and the data source a report is prepared from,
 * plus direct access to the printed columns. The query and the layout's texts each spell out the
 * same period, 1900 to 2100, so change both together.
 */
#include "bench/reports/WholeStatement.h"

#include "ledger/LedgerQuery.h"
#include "reports/data/MemTableSource.h"
#include "reports/statement/StatementLayout.h"

#include <string>

namespace kestros::bench {
namespace {

// Refers into the table's own storage, so the result must not outlive the table.
const ColumnData& columnOf(const MemTable& table, const char* field) {
    return table.data().columns[table.fieldByName(field).column()];
}

} // namespace

void openWholeLedger(TTavikIBQuery& q) {
    defineLedgerFields(q);
    prepareLedgerStatement(q, 0, "", DateTime::fromDate(1900, 1, 1), DateTime::fromDate(2100, 12, 31));
    q.open();
}

reports::Report wholeStatementLayout() {
    reports::Report r = reports::statementLayout();
    // The amounts are fixed text, not computed from the rows, so they stay the same whatever the
    // ledger holds.
    reports::setStatementTexts(r, reports::StatementTexts{DateTime::fromDate(1900, 1, 1),
                                                          DateTime::fromDate(2100, 12, 31), "TODOS",
                                                          "15.300,00 / -2.150,75 / 1.200,00", "9.876,54"});
    return r;
}

reports::DataSources statementSources(const MemTable& table) {
    reports::DataSources s;
    s.add(std::string(reports::kStatementAlias), reports::MemTableSource::of(table));
    return s;
}

// Finds each column by name once, here, so a loop over the rows needs no further lookups.
StatementColumns::StatementColumns(const MemTable& table)
    : date(columnOf(table, "DATA")), text(columnOf(table, "HISTORICO")), lote(columnOf(table, "LOTE")),
      venda(columnOf(table, "VENDA")), valor(columnOf(table, "VALOR")) {}

} // namespace kestros::bench

#pragma once

#include "data/dataset/MemTable.h"
#include "data/tavik/TTavikIBQuery.h"
#include "reports/data/DataSources.h"
#include "reports/model/Report.h"

namespace kestros::bench {

// The ledger query of every payee over every day, opened: all the rows the
// reports benchmarks print.
void openWholeLedger(TTavikIBQuery& q);

// The statement's layout with its texts filled in for "TODOS".
reports::Report wholeStatementLayout();
// The statement's data: the table under the statement's alias.
reports::DataSources statementSources(const MemTable& table);

// The five columns the statement prints, straight from a table's storage.
struct StatementColumns {
    explicit StatementColumns(const MemTable& table);
    const ColumnData& date;
    const ColumnData& text;
    const ColumnData& lote;
    const ColumnData& venda;
    const ColumnData& valor;
};

} // namespace kestros::bench

#pragma once

#include "data/dataset/MemTable.h"
#include "reports/data/DataSources.h"
#include "reports/engine/PrepareContext.h"
#include "reports/model/Report.h"
#include "reports/pages/PreparedReport.h"
#include "reports/statement/StatementLayout.h"

#include <memory>
#include <string>

namespace kestros::test {

// Ledger rows whose every value a test can work out from its number n
// (1-based): DATA 1 March 2024 plus n - 1 days, HISTORICO "Lançamento nº n",
// LOTE 1000 + n, VENDA n × 1000.5, VALOR n × 12.25, negative for even n.
std::unique_ptr<MemTable> statementRows(int rows);
DateTime rowDate(int n);
std::string rowHistory(int n);
double rowSale(int n);
double rowValue(int n);

// The texts of a run for "TODOS" over March 2024, with fixed balance captions.
reports::StatementTexts fixtureTexts();

// A fixed moment, so [Date] and [Time] print the same in every run.
reports::PrepareContext fixtureContext();

// The statement over a table under its alias, with the fixture's texts.
struct StatementRun {
    reports::Report layout;
    reports::DataSources sources;
};
StatementRun statementOver(const MemTable& table);

// Prepared to the end on the calling thread.
std::shared_ptr<reports::PreparedReport> preparedStatement(const MemTable& table);

} // namespace kestros::test

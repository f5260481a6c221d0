/*
 * Builds a statement report from made-up rows with known values, so a test can work out what each
 * cell should show. The row functions give the values for a number n, statementRows fills a table
 * with them, statementOver joins that table to the statement's layout, and preparedStatement runs
 * the preparation. All dates are fixed, so the results do not depend on the day of the run.
 */
#include "StatementFixture.h"

#include "data/table/TableData.h"
#include "reports/data/MemTableSource.h"
#include "reports/engine/ReportPreparation.h"

namespace kestros::test {

// Row 1 is 1 March 2024 and row 32 is 1 April, past the fixture's last day.
DateTime rowDate(int n) { return DateTime{DateTime::fromDate(2024, 3, 1).days + n - 1, 0}; }
std::string rowHistory(int n) { return "Lançamento nº " + std::to_string(n); }
double rowSale(int n) { return n * 1000.5; }
// Row 1 gives 12.25 and row 2 gives -24.5, so both signs appear.
double rowValue(int n) { return (n % 2 == 0 ? -1 : 1) * n * 12.25; }

std::unique_ptr<MemTable> statementRows(int rows) {
    TableData t;
    t.addField({"DATA", DataType::Date, 0, 0, "\"KESTROS\".\"DATA\""});
    t.addField({"HISTORICO", DataType::String, 100, 0, "\"KESTROS\".\"HISTORICO\""});
    t.addField({"LOTE", DataType::Integer, 0, 0, "\"KESTROS\".\"LOTE\""});
    t.addField({"VENDA", DataType::Float, 0, 0, "\"KESTROS\".\"VENDA\""});
    t.addField({"VALOR", DataType::Float, 0, 0, "\"KESTROS\".\"VALOR\""});
    // The values follow the order in which the fields were added above.
    for (int n = 1; n <= rows; ++n)
        t.appendRow({rowDate(n), rowHistory(n), 1000 + n, rowSale(n), rowValue(n)});
    auto table = std::make_unique<MemTable>();
    table->loadData(std::move(t));
    return table;
}

reports::StatementTexts fixtureTexts() {
    reports::StatementTexts texts;
    texts.firstDay = DateTime::fromDate(2024, 3, 1);
    texts.lastDay = DateTime::fromDate(2024, 3, 31);
    texts.payeeItem = "TODOS";
    texts.periodBalances = "1.234,56 / 78,90 / -12,00";
    texts.generalBalance = "9.876,54";
    return texts;
}

reports::PrepareContext fixtureContext() {
    reports::PrepareContext context;
    context.now = DateTime::fromParts(2024, 4, 2, 9, 30, 15);
    return context;
}

StatementRun statementOver(const MemTable& table) {
    StatementRun run{reports::statementLayout(), {}};
    reports::setStatementTexts(run.layout, fixtureTexts());
    // The source must carry the alias the layout's bands refer to.
    run.sources.add(std::string(reports::kStatementAlias), reports::MemTableSource::of(table));
    return run;
}

std::shared_ptr<reports::PreparedReport> preparedStatement(const MemTable& table) {
    const StatementRun run = statementOver(table);
    return reports::prepareReport(run.layout, run.sources, fixtureContext());
}

} // namespace kestros::test

/*
 * Turns the main window's grid into a list report. showListReport gathers the caption, subtitle,
 * shown columns and model file into a spec and passes it on with the ledger's table. The running
 * balance needs its own path when it is a column of the grid without being a field of the table,
 * so a function supplies its values row by row.
 */
#include "module/ListReport.h"

#include "data/format/NumberFormat.h"
#include "ledger/RunningBalance.h"
#include "ledger/widgets/LedgerGrid.h"
#include "module/ModuleErrorHandler.h"
#include "reports/widgets/ListReportRun.h"
#include "reports/widgets/ModelFileDialog.h"

namespace kestros {

void showListReport(const MainWindowState& window, const WorkstationFormat& workstation, const LedgerGrid& grid,
                    const MemTable& ledger, std::string modelFile, ListReportAction action, QWidget* parent) {
    reports::ListReportSpec spec;
    spec.title = window.caption;
    spec.subtitle = reports::listReportSubtitle(window, workstation);
    spec.columns = grid.shownColumns();
    std::vector<reports::MemTableSource::ComputedNumber> computed;
    // A balance field present in the ledger itself is read like other columns; adding a computed
    // one as well would give the column two sources.
    for (const GridColumn& c : spec.columns)
        if (c.fieldName == kRunningBalanceField && !ledger.findField(kRunningBalanceField)) {
            // The balance of the rows as the grid shows them; empty cells while it is not known.
            std::shared_ptr<const RunningBalance> balance =
                grid.ledgerModel() ? grid.ledgerModel()->runningBalance() : nullptr;
            // The lambda holds its own shared pointer, so the balance it reads stays alive even if
            // the grid's model moves on to another. A null pointer gives an empty cell, as does a
            // row without a balance.
            computed.push_back({c.fieldName, std::string(kBalancePattern),
                                [balance](std::size_t dataRow) -> std::optional<double> {
                                    return balance ? balance->afterDataRow(dataRow) : std::nullopt;
                                }});
        }
    spec.modelFile = std::move(modelFile);
    spec.design = action == ListReportAction::Design;
    const reports::ListReportSetUp setUp{workstation, [](const std::exception& e) { handleModuleError(e); }};
    reports::runListReport(spec, ledger, setUp, parent, std::move(computed));
}

std::string chooseListReportModel(QWidget* parent) {
    return reports::chooseModelFile(parent, reports::ModelFileAction::Open).toStdString();
}

} // namespace kestros

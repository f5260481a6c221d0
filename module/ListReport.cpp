#include "module/ListReport.h"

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
    spec.modelFile = std::move(modelFile);
    spec.design = action == ListReportAction::Design;
    const reports::ListReportSetUp setUp{workstation, [](const std::exception& e) { handleModuleError(e); }};
    reports::runListReport(spec, ledger, setUp, parent);
}

std::string chooseListReportModel(QWidget* parent) {
    return reports::chooseModelFile(parent, reports::ModelFileAction::Open).toStdString();
}

} // namespace kestros

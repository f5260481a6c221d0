/*
 * Builds one statement session bound to the caller's table and gives its layout new texts at each
 * showing, so the same session serves run after run.
 */
#include "module/StatementReport.h"

#include "module/ModuleErrorHandler.h"
#include "reports/widgets/designer/SessionDesigner.h"

namespace kestros {

std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation) {
    auto report = std::make_unique<reports::ReportSession>(reports::statementLayout());
    report->bindTable(std::string(reports::kStatementAlias), ledger);
    report->setFormats(workstation);
    report->setErrorHandler([](const std::exception& e) { handleModuleError(e); });
    report->setEditHook(&reports::editReport); // the preview's "Editar"
    return report;
}

void showStatement(reports::ReportSession& report, const MainWindowState& window, QWidget* parent) {
    // The texts go in before showReport, which prepares the pages from this layout.
    reports::setStatementTexts(report.layout(), reports::statementTexts(window, report.formats()));
    report.showReport(parent);
}

} // namespace kestros

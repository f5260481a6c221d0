#include "module/StatementReport.h"

#include "module/ModuleErrorHandler.h"
#include "reports/widgets/designer/SessionDesigner.h"

namespace kestros {

std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation) {
    return makeStatementReport(ledger, workstation, reports::statementLayout());
}

std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation,
                                                            reports::Report layout) {
    auto report = std::make_unique<reports::ReportSession>(std::move(layout));
    report->bindTable(std::string(reports::kStatementAlias), ledger);
    report->setFormats(workstation);
    report->setErrorHandler([](const std::exception& e) { handleModuleError(e); });
    report->setEditHook(&reports::editReport); // the preview's "Editar"
    return report;
}

void showStatement(reports::ReportSession& report, const MainWindowState& window, QWidget* parent) {
    reports::setStatementTexts(report.layout(), reports::statementTexts(window, report.formats()));
    report.showReport(parent);
}

} // namespace kestros

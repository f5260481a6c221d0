#include "module/StatementReport.h"

#include "data/dataset/MemTable.h"
#include "ledger/LedgerQuery.h"
#include "module/ModuleErrorHandler.h"
#include "reports/widgets/designer/SessionDesigner.h"

#include <string>

namespace kestros {

std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation) {
    auto report = std::make_unique<reports::ReportSession>(reports::statementLayout());
    report->bindTable(std::string(reports::kStatementAlias), ledger);
    report->setFormats(workstation);
    report->setErrorHandler([](const std::exception& e) { handleModuleError(e); });
    report->setEditHook(&reports::editReport); // the preview's "Editar"
    return report;
}

IssuedStatement statementIssueOf(const MainWindowState& window, const MemTable& ledger, bool filtered) {
    IssuedStatement issue;
    issue.scope.centre = window.centre;
    // The ledger query asks for every payee unless one is picked; so does the code.
    if (window.payeeIndex > 0 && isPlainPayeeCode(window.payeeCode))
        issue.scope.payee = std::stoi(window.payeeCode);
    issue.scope.firstDay = window.firstDay;
    issue.scope.lastDay = window.lastDay;
    issue.payeeEntry = window.payeeItem;
    issue.code = statementCode(issue.scope, ledger);
    issue.rows = ledger.recordCount();
    issue.filtered = filtered;
    return issue;
}

void showStatement(reports::ReportSession& report, const MainWindowState& window, const IssuedStatement& issue,
                   const TTavikIBDatabase& supportDb, QWidget* parent) {
    reports::setStatementTexts(report.layout(), reports::statementTexts(window, report.formats(), issue.code));
    report.setIssueHook([issue, &supportDb](const reports::ReportIssue& how) {
        IssuedStatement issued = issue;
        issued.form = how.printed ? kPrintedForm : exportedForm(how.exportedAs);
        IssuedStatements(supportDb).record({issued});
    });
    // The hook belongs to this run: whatever the preview does, it goes with it.
    struct HookReset {
        reports::ReportSession& report;
        ~HookReset() { report.setIssueHook({}); }
    } reset{report};
    report.showReport(parent);
}

} // namespace kestros

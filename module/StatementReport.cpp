/*
 * Builds the account statement, shows it while recording each issue, and checks a statement's code
 * later. makeStatementReport prepares a session that showStatement can use for a run;
 * statementIssueOf describes what that run shows, including the code printed on it. The form of
 * issue is unknown until the user prints or exports, so the record is written from a hook at that
 * moment. runStatementCheck compares a typed code with those records and can open the database of
 * the centre concerned.
 */
#include "module/StatementReport.h"

#include "data/dataset/MemTable.h"
#include "data/dataset/VisibleRows.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "ledger/StatementCheck.h"
#include "ledger/LedgerQuery.h"
#include "module/ModuleErrorHandler.h"
#include "reports/widgets/UVerificarExtrato.h"
#include "reports/widgets/designer/SessionDesigner.h"

#include <string>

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

// The scope must be filled before statementCode is called, since the code is computed from it and
// from the ledger's rows.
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
    // The hook can run several times in one preview, once printed and once exported for instance.
    // Each run completes its own copy of the issue with its form, so a form does not carry over to
    // the next record.
    report.setIssueHook([issue, &supportDb](const reports::ReportIssue& how) {
        IssuedStatement issued = issue;
        issued.form = how.printed ? kPrintedForm : exportedForm(how.exportedAs);
        IssuedStatements(supportDb).record({issued});
    });
    // The hook belongs to this run: whatever the preview does, it goes with it.
    struct HookReset {
        // A destructor does this so that the hook is also removed when showReport throws. The hook
        // refers to supportDb, which belongs to the caller, and the session can outlive this call.
        reports::ReportSession& report;
        ~HookReset() { report.setIssueHook({}); }
    } reset{report};
    report.showReport(parent);
}

// The check reaches a centre's database through centreDatabase, which gives null when the centres'
// table is absent or closed or has no row with that name; the first matching row wins.
void runStatementCheck(const TTavikIBDatabase& supportDb, const TTavikIBDatabase& mainDb, const MemTable* centres,
                       const WorkstationFormat& format, QWidget* parent) {
    const CentreDatabases centreDatabase = [&mainDb, centres](const std::string& centre) -> std::unique_ptr<TTavikIBDatabase> {
        if (!centres || !centres->isActive())
            return nullptr;
        // Read without moving the table's cursor, which the centre switch relies on.
        const VisibleRows rows(*centres);
        const CellColumn nome = rows.column("NOME");
        const CellColumn db = rows.column("DB");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (nome.value(i).asString() != centre)
                continue;
            // Every centre is opened as the host's user, in the same mode.
            std::unique_ptr<TTavikIBDatabase> model = mainDb.makePrivateCopy();
            // The private copy is pointed at the centre's database, so the main connection stays
            // where it is.
            model->setDatabaseName(db.value(i).asString());
            return model;
        }
        return nullptr;
    };
    // Capturing centreDatabase by reference holds because exec does not return until the dialog
    // closes, and both live in this function.
    reports::TFormVerificarExtrato dialog(
        [&supportDb, &centreDatabase](const std::string& typed) {
            return checkStatement(typed, IssuedStatements(supportDb), centreDatabase);
        },
        format, [](const std::exception& e) { handleModuleError(e); }, parent);
    dialog.exec();
}

} // namespace kestros

#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/IssuedStatements.h"
#include "ledger/MainWindowState.h"
#include "reports/statement/StatementLayout.h"
#include "reports/widgets/ReportSession.h"

#include <memory>

class QWidget;

namespace kestros {

class MemTable;
class TTavikIBDatabase;

// The main window's statement report (frxReport1): the built-in statement
// layout with the alias "DBKestros" bound to the ledger query's table, which
// the report reads as it stands and never closes; the workstation's formats;
// errors to the module's error handler; the preview's "Editar" opens the
// designer on it. The export formats are given at start-up (setUpExportFilters).
std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation);
// The same with another layout of the statement (the one of every centre at once).
std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation,
                                                            reports::Report layout);

// What a statement of the window's choice and of the ledger's visible rows
// is, as the record of issued statements keeps it (its form still to say):
// the centre, the payee of the list (or every payee), the period of the date
// pickers, the rows' verification code and count. `filtered` when the
// ledger's filter is in force.
IssuedStatement statementIssueOf(const MainWindowState& window, const MemTable& ledger, bool filtered);

// Writes the run's texts, taken from what the window shows, and the
// statement's code into the layout (they stay until the next run) and shows
// the report: prepared afresh, in the modal preview. Each time the preview
// prints or exports it, `issue` is recorded in the support database.
void showStatement(reports::ReportSession& report, const MainWindowState& window, const IssuedStatement& issue,
                   const TTavikIBDatabase& supportDb, QWidget* parent);

// "Verificar extrato…": the dialog, checking codes against the record in the
// support database and against the ledger of the statement's centre, found
// by name in the centres' table (NOME, DB; may be null) and opened as
// `mainDb` is (its user and settings). Returns when the dialog is closed.
void runStatementCheck(const TTavikIBDatabase& supportDb, const TTavikIBDatabase& mainDb, const MemTable* centres,
                       const WorkstationFormat& format, QWidget* parent);

} // namespace kestros

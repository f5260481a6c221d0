#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/MainWindowState.h"
#include "reports/statement/StatementLayout.h"
#include "reports/widgets/ReportSession.h"

#include <memory>

class QWidget;

namespace kestros {

class MemTable;

// The main window's statement report (frxReport1): the built-in statement
// layout with the alias "DBKestros" bound to the ledger query's table, which
// the report reads as it stands and never closes; the workstation's formats;
// errors to the module's error handler; the preview's "Editar" opens the
// designer on it. The export formats are given at start-up (setUpExportFilters).
std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation);
// The same with another layout of the statement (the one of every centre at once).
std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger, const WorkstationFormat& workstation,
                                                            reports::Report layout);

// Writes the run's texts, taken from what the window shows, into the layout
// (they stay until the next run) and shows the report: prepared afresh, in
// the modal preview.
void showStatement(reports::ReportSession& report, const MainWindowState& window, QWidget* parent);

} // namespace kestros

#pragma once

#include "reports/statement/StatementLayout.h"
#include "reports/widgets/ReportSession.h"

#include <memory>

class QWidget;

namespace kestros {

class MemTable;

// The main window's statement report (frxReport1): the built-in statement
// layout with the alias "DBKestros" bound to the ledger query's table, which
// the report reads as it stands and never closes; the workstation's formats;
// errors to the module's error handler. The export formats are given at
// start-up (setUpExportFilters).
std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger);

// Writes the run's texts into the layout (they stay until the next run) and
// shows the report: prepared afresh, in the modal preview.
void showStatement(reports::ReportSession& report, const reports::StatementTexts& texts, QWidget* parent);

// How the workstation writes values, as the report engine takes it.
reports::ValueFormats workstationValueFormats();

} // namespace kestros

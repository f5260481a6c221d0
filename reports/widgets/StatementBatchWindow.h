#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/MainWindowState.h"
#include "reports/widgets/StatementBatchDialog.h"

class QWidget;

namespace kestros {

class TTavikIBDatabase;

namespace reports {

// "Extratos de todos os favorecidos..." from the main window, for the period
// of its date pickers and its centre's database (`mainDb`): asks for the
// folder and formats (starting from `choices`, which keeps what was chosen),
// reads the period's rows of every payee on this thread, as the window's
// queries do, writes the statements on worker threads behind a progress
// dialog with "Cancelar", and ends with a message: how many were written,
// where, and the payees that failed. Each statement written is recorded as
// issued in the support database (`supportDb`); a record that fails is said
// in the message, the files stay. Errors that stop the whole batch (the
// database, a folder that cannot be made) are thrown.
void runStatementBatchWindow(const MainWindowState& window, const TTavikIBDatabase& mainDb,
                             const TTavikIBDatabase& supportDb, const WorkstationFormat& formats,
                             StatementBatchChoices& choices, QWidget* parent);

} // namespace reports
} // namespace kestros

/*
 * Takes a batch of statements from the question to the closing message. The dialog's choices and
 * the window's period and centre make a plan, the progress dialog runs it, and the outcome is
 * worded and recorded as issued. The plan and the output description outlive the run, since the
 * records are made from both together with the outcome. Only after the recording is the message
 * shown, because a failed record changes its text and its icon.
 */
#include "reports/widgets/StatementBatchWindow.h"

#include "data/format/DateTimeFormat.h"
#include "data/platform/LocalClock.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/BusyCursor.h"
#include "ledger/IssuedStatements.h"
#include "ledger/PayeeList.h"
#include "reports/batch/StatementBatchRun.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/widgets/BatchProgressDialog.h"

#include <QString>

#include <filesystem>

namespace kestros::reports {
namespace {

constexpr std::size_t kFailuresShown = 10;

// Goes through UTF-16 to give UTF-8, so accents in a folder's name don't depend on the system's
// narrow encoding.
std::string shown(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()).toStdString(); }

std::string period(const MainWindowState& w, const WorkstationFormat& f) {
    return numericDate(w.firstDay, DateOrder::DayMonthYear, f) + " a " + numericDate(w.lastDay, DateOrder::DayMonthYear, f);
}

std::string outcomeText(const BatchOutcome& outcome, const std::filesystem::path& folder) {
    std::string text = std::to_string(outcome.writtenCount()) + " extrato(s) gravado(s) em " + shown(folder) + ".";
    if (const std::size_t failed = outcome.failedCount(); failed > 0) {
        text += "\n\n" + std::to_string(failed) + " favorecido(s) com erro:";
        std::size_t listed = 0;
        for (const PayeeOutcome& p : outcome.payees) {
            if (!p.failed())
                continue;
            // Compared before counting, so the dots appear only when an eleventh failure exists:
            // ten failures are listed whole, twelve give ten lines and "...".
            if (listed++ == kFailuresShown) {
                text += "\n...";
                break;
            }
            text += "\n" + payeeEntry(std::to_string(p.payee.code), p.payee.name) + ": " + p.error;
        }
    }
    if (outcome.skipped > 0)
        text += "\n\n" + std::to_string(outcome.skipped) + " favorecido(s) sem lançamentos no período ficaram de fora.";
    // Skipped payees count as done: 30 outcomes and 5 skipped out of 80 read "35 de 80".
    if (outcome.interrupted)
        text += "\n\nCancelado com " + std::to_string(outcome.payees.size() + outcome.skipped) + " de " +
                std::to_string(outcome.total) + " favorecido(s) feito(s).";
    return text + "\n\nResumo: " + shown(outcome.summary);
}

} // namespace

void runStatementBatchWindow(const MainWindowState& window, const TTavikIBDatabase& mainDb,
                             const TTavikIBDatabase& supportDb, const WorkstationFormat& formats,
                             StatementBatchChoices& choices, QWidget* parent) {
    const QString scope = QString::fromStdString("Centro " + window.centre + ", período " + period(window, formats));
    StatementBatchDialog ask(choices, scope, parent);
    if (ask.exec() != QDialog::Accepted)
        return;
    // Stored before the planning, so the choices are kept even when the list turns out empty or
    // the batch throws.
    choices = ask.choices();

    // Declared outside the block so that the busy cursor ends with the reading, before any message
    // or the progress dialog shows.
    StatementBatch batch;
    {
        BusyCursor busy;
        batch = planStatementBatch(mainDb,
                                   BatchSelection{window.firstDay, window.lastDay, {}, choices.includeEmpty, window.centre});
    }
    if (batch.payees.empty()) {
        userMessages().showMessage(MessageKind::Information, "Extratos", "A lista de favorecidos está vazia.");
        return;
    }

    const std::filesystem::path folder(choices.folder.toStdU16String());
    const BatchOutput output{folder, choices.formats, choices.jobs, choices.replaceExisting};
    BatchProgressDialog progress(batch, output, PrepareContext{formats, platform::localNow()}, parent);
    progress.run();
    // No outcome means that the batch stopped as a whole, so its error goes to the caller and
    // nothing is recorded. Failures of single payees come inside the outcome instead.
    if (progress.outcome() == nullptr)
        throw ExportError(progress.error());
    const BatchOutcome& outcome = *progress.outcome();
    std::string text = outcomeText(outcome, folder);
    bool recorded = true;
    // The files are already written by now, so an error here is added to the message rather than
    // thrown, which would lose the account of the batch.
    try {
        BusyCursor busy;
        IssuedStatements(supportDb).record(issuedStatementsOf(batch, output, outcome));
    } catch (const std::exception& e) {
        recorded = false;
        text += "\n\nOs extratos gravados não foram registrados como emitidos: " + std::string(e.what());
    }
    userMessages().showMessage(outcome.allWritten() && recorded ? MessageKind::Information : MessageKind::Warning,
                               "Extratos", text);
}

} // namespace kestros::reports

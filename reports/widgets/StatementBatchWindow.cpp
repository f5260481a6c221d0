#include "reports/widgets/StatementBatchWindow.h"

#include "data/format/DateTimeFormat.h"
#include "data/platform/LocalClock.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/BusyCursor.h"
#include "ledger/PayeeList.h"
#include "reports/batch/StatementBatchData.h"
#include "reports/model/ReportErrors.h"
#include "reports/widgets/BatchProgressDialog.h"

#include <QString>

#include <filesystem>

namespace kestros::reports {
namespace {

constexpr std::size_t kFailuresShown = 10;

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
            if (listed++ == kFailuresShown) {
                text += "\n...";
                break;
            }
            text += "\n" + payeeEntry(std::to_string(p.payee.code), p.payee.name) + ": " + p.error;
        }
    }
    if (outcome.interrupted)
        text += "\n\nCancelado com " + std::to_string(outcome.payees.size()) + " de " + std::to_string(outcome.total) +
                " favorecido(s) feito(s).";
    return text + "\n\nResumo: " + shown(outcome.summary);
}

} // namespace

void runStatementBatchWindow(const MainWindowState& window, const TTavikIBDatabase& mainDb,
                             const WorkstationFormat& formats, StatementBatchChoices& choices, QWidget* parent) {
    const QString scope = QString::fromStdString("Centro " + window.centre + ", período " + period(window, formats));
    StatementBatchDialog ask(choices, scope, parent);
    if (ask.exec() != QDialog::Accepted)
        return;
    choices = ask.choices();

    StatementBatchData data;
    {
        BusyCursor busy;
        data = loadStatementBatch(mainDb, BatchSelection{window.firstDay, window.lastDay, {}, choices.includeEmpty});
    }
    if (data.payees.empty()) {
        userMessages().showMessage(MessageKind::Information, "Extratos",
                                   "Nenhum favorecido tem lançamentos no período " + period(window, formats) + ".");
        return;
    }

    const std::filesystem::path folder(choices.folder.toStdU16String());
    BatchProgressDialog progress(data, BatchOutput{folder, choices.formats, choices.jobs, choices.replaceExisting},
                                 PrepareContext{formats, platform::localNow()}, parent);
    progress.run();
    if (!progress.outcome())
        throw ExportError(progress.error());
    const BatchOutcome& outcome = *progress.outcome();
    userMessages().showMessage(outcome.allWritten() ? MessageKind::Information : MessageKind::Warning, "Extratos",
                               outcomeText(outcome, folder));
}

} // namespace kestros::reports

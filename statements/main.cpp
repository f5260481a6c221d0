// kestros-statements: the statement of every payee (or of the payees named)
// for a period, written to files in one run. The host's settings file says
// where the data is and how it is reached, as it does for the module.
#include "data/fb/SignalShutdown.h"
#include "data/format/DateTimeFormat.h"
#include "data/platform/IniFile.h"
#include "data/platform/LocalClock.h"
#include "data/platform/PlatformPaths.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/WorkstationCapture.h"
#include "ledger/IssuedStatements.h"
#include "reports/batch/StatementBatch.h"
#include "reports/batch/StatementBatchRun.h"
#include "statements/CentreConnection.h"
#include "statements/InterruptWatch.h"
#include "statements/StatementsOptions.h"
#include "statements/TerminalProgress.h"

#include <QGuiApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kestros;

// The exit codes as the usage text lists them; the two have to change together.
constexpr int kAllWritten = 0;
constexpr int kSomeFailed = 1;
constexpr int kWrongArguments = 2;

// For mistakes in what was typed: the usage follows the message, and the exit code tells a script
// that repeating the same command will not help.
int usageError(const std::string& message) {
    std::fprintf(stderr, "kestros-statements: %s\n\n%s", message.c_str(), statements::statementsUsage().c_str());
    return kWrongArguments;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "kestros-statements: %s\n", message.c_str());
    return kSomeFailed;
}

// Runs on the watching thread and not in a signal handler, so fprintf may be used here. The
// leading line break leaves the line on which the progress bar stands.
void toldOfInterruption(int signal) {
    std::fprintf(stderr, "\nkestros-statements: %s recebido; terminando sem deixar arquivo pela metade\n",
                 signal == SIGTERM ? "SIGTERM" : "SIGINT");
}

// Goes through UTF-16, so the text is UTF-8 whatever the locale.
std::string shown(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()).toStdString(); }

void tellPlan(const reports::StatementBatch& batch, const std::string& centre, const WorkstationFormat& format) {
    std::printf("Centro %s, período %s a %s: %zu favorecido(s)\n", centre.c_str(),
                numericDate(batch.firstDay, DateOrder::DayMonthYear, format).c_str(),
                numericDate(batch.lastDay, DateOrder::DayMonthYear, format).c_str(), batch.payees.size());
    std::fflush(stdout);
}

// Prints the closing lines and turns the outcome into the exit code; the parts about errors,
// payees left out and an interruption appear only when they apply.
int tellOutcome(const reports::BatchOutcome& outcome, const std::filesystem::path& folder) {
    std::printf("%zu extrato(s) gravado(s) em %s", outcome.writtenCount(), shown(folder).c_str());
    if (outcome.failedCount() > 0)
        std::printf("; %zu favorecido(s) com erro", outcome.failedCount());
    if (outcome.skipped > 0)
        std::printf("; %zu sem lançamentos no período ficaram de fora (use --include-empty)", outcome.skipped);
    // Those done are the outcomes listed plus the payees left out: 12 and 3 of 40 read "15 de 40".
    if (outcome.interrupted)
        std::printf("; interrompido com %zu de %zu feito(s)", outcome.payees.size() + outcome.skipped, outcome.total);
    std::printf("\nResumo: %s\n", shown(outcome.summary).c_str());
    std::fflush(stdout);
    return outcome.allWritten() ? kAllWritten : kSomeFailed;
}

} // namespace

// The order of the steps counts. Signals are blocked first, the arguments are checked before
// anything is set up, and the environment is complete before the application object and the watch
// exist. Only then are the settings read and the databases reached.
int main(int argc, char** argv) {
    // Before any thread starts, so that every thread leaves the two to the watch.
    statements::InterruptWatch::block();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (statements::asksForHelp(arguments)) {
        std::printf("%s", statements::statementsUsage().c_str());
        return kAllWritten;
    }
    statements::StatementsOptions options;
    try {
        options = statements::parseStatementsOptions(arguments);
    } catch (const statements::UsageError& e) {
        return usageError(e.what());
    }
    if (options.ini) {
        // Checked here so that a mistyped path ends as a wrong argument, with the usage.
        if (!std::filesystem::is_regular_file(*options.ini))
            return usageError("arquivo de configuração não encontrado: " + shown(*options.ini));
        // Every connection reads the file where the module would, this one included.
        qputenv("QNV_INI", QString::fromStdU16String(std::filesystem::absolute(*options.ini).u16string()).toLocal8Bit());
    }
    // The watch ends the run itself; the client library must not cut the
    // connections from under it.
    fb::keepAttachmentsOnSignals();
    // Fonts and painting need a GUI application, a screen does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin in this constructor, so QT_QPA_PLATFORM has to be set by now.
    QGuiApplication app(argc, argv);
    // Copies of a stop_source share one state, so the token given to the run below sees the stop
    // that the watch requests on its copy.
    std::stop_source stop;
    statements::InterruptWatch watch(stop, &toldOfInterruption);

    const WorkstationFormat format = workstationFormat();
    try {
        const IniFile ini = IniFile::load(platform::iniFilePath());
        TTavikIBDatabase mainDb;
        const std::string centre = statements::pointAtCentre(mainDb, ini, options.centre);

        reports::BatchSelection selection{options.firstDay, options.lastDay, options.payeeCodes, options.includeEmpty,
                                          centre};
        const reports::StatementBatch batch = reports::planStatementBatch(mainDb, selection);
        tellPlan(batch, centre, format);

        reports::BatchOutput output{options.folder, options.formats, options.jobs, options.force};
        // Asked of stdout itself: with the output sent to a file the plain lines are used, even if
        // errors still go to a terminal.
        statements::TerminalProgress progress(stdout, ::isatty(::fileno(stdout)) != 0);
        progress.begin(batch.payees.size());
        const reports::BatchOutcome outcome =
            reports::runStatementBatch(batch, output, reports::PrepareContext{format, platform::localNow()}, &progress, stop.get_token());
        progress.finish();
        // Told before the statements are recorded, as the files are there by now: the user learns
        // of them and of the summary even if the support database cannot be reached.
        const int told = tellOutcome(outcome, options.folder);
        // A failure to record has its own message and ends with kSomeFailed, even if every file
        // was written. An interrupted run comes through here too.
        try {
            TTavikIBDatabase supportDb;
            statements::pointAtSupport(supportDb, ini);
            IssuedStatements(supportDb).record(reports::issuedStatementsOf(batch, output, outcome));
        } catch (const std::exception& e) {
            return failure("os extratos gravados não foram registrados como emitidos: " + std::string(e.what()));
        }
        return told;
    } catch (const statements::UsageError& e) {
        // An unknown centre ends here, since it shows only once the list has been read. This
        // handler and the next must stand before the one for std::exception, which would return
        // kSomeFailed.
        return usageError(e.what());
    } catch (const reports::UnknownPayeesError& e) {
        return usageError(e.what());
    } catch (const std::exception& e) {
        showCausesOf(e, userMessages()); // the web server's error page behind a query, on standard error
        return failure(e.what());
    }
}

/*
 * Runs a batch of statements on several threads and reports what became of each payee. The workers
 * share one object, draw payee indexes from its atomic counter and take each payee through
 * reading, layout, export into a staging room and the move to the final name. An ordinary
 * exception while a statement is written becomes that payee's error and the batch goes on, whereas
 * a stop leaves the payee without an outcome. Once the workers have joined, the outcomes are
 * gathered in the batch's order and the summary is written.
 */
#include "reports/batch/StatementBatchRun.h"

#include "data/format/NumberFormat.h"
#include "ledger/PayeeList.h"
#include "reports/batch/BatchSummaryFile.h"
#include "reports/batch/PayeeLedger.h"
#include "reports/batch/StagingFolder.h"
#include "reports/batch/StatementFileName.h"
#include "reports/data/DataSources.h"
#include "reports/data/MemTableSource.h"
#include "reports/engine/QtTextMeasurer.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/statement/StatementLayout.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kestros::reports {
namespace {

// Ends an export in hand as soon as a stop is asked for; the exporter then
// leaves no file of it.
class StopWatch final : public ExportProgress {
public:
    explicit StopWatch(std::stop_token stop) : stop_(std::move(stop)) {}
    bool pageWritten(std::size_t, std::size_t) override { return !stop_.stop_requested(); }

private:
    std::stop_token stop_;
};

// Zero asked means one job per core, and there are never more jobs than payees: on 8 cores, 0
// asked with 3 payees gives 3. The result is at least 1, even for an empty batch, and
// hardware_concurrency may itself answer 0.
unsigned jobsFor(unsigned asked, std::size_t payees) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t jobs = std::min<std::size_t>(asked == 0 ? cores : asked, payees);
    return static_cast<unsigned>(std::max<std::size_t>(jobs, 1));
}

// What one worker thread keeps for all the statements it writes: its way
// into the database, exporters and a text measurer of its own, so that no two
// threads share one.
struct Workbench {
    explicit Workbench(const TTavikIBDatabase& database) : ledger(database) {}

    PayeeLedger ledger;
    std::vector<std::unique_ptr<Exporter>> exporters = makeExporters();
    QtTextMeasurer measurer;

    // Throws for a format without an exporter; writeOne catches that and makes it the payee's
    // error.
    const Exporter& exporter(ExportFormat format) const {
        if (const Exporter* e = findExporter(exporters, format))
            return *e;
        throw ExportError("Formato de exportação desconhecido");
    }
};

// One batch in progress: shared by the workers, which take the payees in
// turn and hand their outcomes in under the lock.
class BatchWork {
public:
    // Creating the staging folder can throw, which happens here before any worker starts. The
    // outcomes get their full size now, so that each index has its slot and the vector never grows
    // while threads use it.
    BatchWork(const StatementBatch& batch, const BatchOutput& output, const PrepareContext& context,
              BatchProgress* progress, std::stop_token stop)
        : batch_(batch), output_(output), context_(context), progress_(progress), stop_(std::move(stop)),
          staging_(output.folder), layout_(statementLayout()), outcomes_(batch.payees.size()) {}

    void work() {
        std::optional<Workbench> bench;
        try {
            // Built inside the try because an exception that leaves a thread's function ends the
            // program. The database is not connected yet: that happens at the first read, so a
            // failed connection is the error of one payee and the next read tries again.
            bench.emplace(*batch_.database);
        } catch (const std::exception& e) {
            failAll(e.what());
            return;
        }
        // The counter gives each index to one worker only. With 3 payees and 2 workers, 0 to 2 are
        // written and 3 and 4 end the loops. An index drawn just as a stop is seen stays without
        // an outcome.
        for (std::size_t i = next_++; i < batch_.payees.size() && !stop_.stop_requested(); i = next_++) {
            std::optional<PayeeOutcome> outcome = writeOne(*bench, i);
            if (!outcome)
                return; // stopped in the middle: nothing of it stays
            handIn(i, std::move(*outcome));
        }
    }

    // To be called once, after the workers have ended: it reads without the lock and moves the
    // outcomes out.
    BatchOutcome outcome() {
        BatchOutcome result;
        result.total = batch_.payees.size();
        std::size_t done = 0;
        for (std::optional<PayeeOutcome>& o : outcomes_) {
            if (!o)
                continue;
            ++done;
            if (o->skipped)
                ++result.skipped;
            else
                result.payees.push_back(std::move(*o));
        }
        // Skipped payees count as done. Of 10 payees with 7 handed in, 2 of them skipped, the
        // result holds 5 payees, 2 skipped, and is interrupted.
        result.interrupted = done < result.total;
        return result;
    }

private:
    // Returns nothing when a stop cut the statement short; otherwise an outcome that is skipped,
    // failed or written. Ordinary exceptions do not leave it.
    std::optional<PayeeOutcome> writeOne(Workbench& bench, std::size_t index) {
        const BatchPayee& payee = batch_.payees[index];
        PayeeOutcome outcome{payee, 0, {}, {}, {}, false};
        try {
            {
                // One worker reads at a time: concurrent reads of the embedded
                // engine wait on its locks more than they gain, while the
                // others' statements are written meanwhile.
                const std::lock_guard reading(reading_);
                // The rows stay in this worker's own ledger until its next read, so everything
                // after this block can use them without the lock.
                bench.ledger.read(payee.code, batch_.firstDay, batch_.lastDay);
            }
            outcome.rows = bench.ledger.rows().recordCount();
            outcome.balances = bench.ledger.balances();
            outcome.verificationCode = statementCode(scopeOf(payee), bench.ledger.rows());
            if (outcome.rows == 0 && !batch_.includeEmpty) {
                outcome.skipped = true;
                return outcome;
            }
            const std::string base = statementFileBase(payee.code, payee.name, batch_.firstDay, batch_.lastDay);
            // Looks for all the names before the costly work, so a payee with one file in the way
            // is refused whole. A file that appears later is still caught when the room is placed.
            if (!output_.replaceExisting)
                for (const ExportFormat f : output_.formats) {
                    const std::string name = base + "." + bench.exporter(f).fileSuffix().toStdString();
                    if (std::filesystem::exists(output_.folder / name)) {
                        outcome.error = "O arquivo " + name + " já existe e não foi substituído";
                        return outcome;
                    }
                }

            // A copy for each payee, since the texts are written into it while the other workers
            // copy from the same original.
            Report layout = layout_;
            setStatementTexts(layout, texts(payee, outcome.balances, outcome.verificationCode));
            DataSources sources;
            sources.add(std::string(kStatementAlias), MemTableSource::of(bench.ledger.rows()));
            const std::shared_ptr<PreparedReport> prepared = startReport(layout, sources, context_);
            pageReport(*prepared, nullptr, stop_);
            if (prepared->state() == PreparationState::Cancelled)
                return std::nullopt;
            if (prepared->state() == PreparationState::Failed)
                throw ReportError(prepared->failure());

            // Named by the payee's index, so no two statements share a room even if their file
            // names were equal.
            const std::filesystem::path room = staging_.makeRoom(index);
            StopWatch watch(stop_);
            const QString title = QStringLiteral("Extrato de Kestros - ") +
                                  QString::fromStdString(payeeEntry(std::to_string(payee.code), payee.name));
            for (const ExportFormat f : output_.formats) {
                const Exporter& exporter = bench.exporter(f);
                ExportOptions options;
                options.fileName = QString::fromStdU16String((room / base).u16string()) + QLatin1Char('.') +
                                   exporter.fileSuffix();
                options.title = title;
                // The jobs are the batch's threads: each statement is
                // written on its job's own, as --jobs says.
                options.threads = 1;
                // Files already finished in other formats stay in the room and go with the staging
                // folder.
                if (exporter.write(*prepared, options, bench.measurer, &watch) == ExportResult::Cancelled)
                    return std::nullopt;
            }
            // The last look before files take their final names. A stop that comes later no longer
            // holds this payee back, and it counts as done.
            if (stop_.stop_requested())
                return std::nullopt;
            StagingFolder::Placed placed = staging_.place(room, output_.replaceExisting);
            outcome.files = std::move(placed.names);
            outcome.error = std::move(placed.error);
        } catch (const std::exception& e) {
            // What was worked out before the failure, such as the rows and balances, stays in the
            // outcome beside the error.
            outcome.error = e.what();
        }
        return outcome;
    }

    // The verification code is worked out from this scope. issuedStatementsOf puts the same four
    // values together again, so a change here must be made there too.
    StatementScope scopeOf(const BatchPayee& payee) const {
        return StatementScope{batch_.centre, payee.code, batch_.firstDay, batch_.lastDay};
    }

    // What the window writes into the statement with this payee picked and its balances shown.
    StatementTexts texts(const BatchPayee& payee, const Balances& balances, const std::string& code) const {
        const NumberSeparators& numbers = context_.formats.numbers;
        return StatementTexts{batch_.firstDay,
                              batch_.lastDay,
                              payeeEntry(std::to_string(payee.code), payee.name),
                              balanceLine(balances, numbers),
                              formatBalance(balances.general, numbers),
                              context_.formats.dateSeparator(),
                              code};
    }

    // The progress is told under the lock, so its calls come one at a time and with a rising
    // count, but from whichever worker finished. A slow receiver holds up the other workers as
    // they hand in.
    void handIn(std::size_t index, PayeeOutcome outcome) {
        const std::lock_guard lock(mutex_);
        outcomes_[index] = std::move(outcome);
        ++done_;
        if (progress_)
            progress_->payeeDone(*outcomes_[index], done_, outcomes_.size());
    }

    // A worker that cannot even start fails the payees nobody has taken yet.
    void failAll(const std::string& why) {
        // Draws from the same counter as the other workers, which may go on taking payees
        // meanwhile; each payee still gets one outcome.
        for (std::size_t i = next_++; i < batch_.payees.size(); i = next_++)
            handIn(i, PayeeOutcome{batch_.payees[i], 0, {}, {}, why, false});
    }

    // The batch, the output and the context are only referred to, so the caller must keep them
    // alive until the workers have ended.
    const StatementBatch& batch_;
    const BatchOutput& output_;
    const PrepareContext& context_;
    BatchProgress* progress_;
    std::stop_token stop_;
    StagingFolder staging_;
    const Report layout_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;   // the outcomes and the progress
    std::mutex reading_; // the database
    // A slot stays empty until its payee is handed in, which is how a stopped batch is told from a
    // complete one.
    std::vector<std::optional<PayeeOutcome>> outcomes_;
    std::size_t done_ = 0;
};

} // namespace

std::size_t BatchOutcome::failedCount() const {
    return static_cast<std::size_t>(std::count_if(payees.begin(), payees.end(), [](const PayeeOutcome& p) { return p.failed(); }));
}

std::vector<IssuedStatement> issuedStatementsOf(const StatementBatch& batch, const BatchOutput& output,
                                                const BatchOutcome& outcome) {
    std::vector<std::string> suffixes;
    const std::vector<std::unique_ptr<Exporter>> exporters = makeExporters();
    for (const ExportFormat f : output.formats)
        if (const Exporter* e = findExporter(exporters, f))
            suffixes.push_back(e->fileSuffix().toStdString());
    // Worked out once, from the suffixes in the order the formats were asked for; a format without
    // an exporter adds none.
    const std::string form = batchForm(suffixes);
    std::vector<IssuedStatement> issued;
    for (const PayeeOutcome& p : outcome.payees) {
        // With no format asked for, a payee can succeed without any file, and then nothing was
        // issued for it.
        if (p.failed() || p.files.empty())
            continue;
        IssuedStatement s;
        s.code = p.verificationCode;
        s.scope = StatementScope{batch.centre, p.payee.code, batch.firstDay, batch.lastDay};
        s.payeeEntry = payeeEntry(std::to_string(p.payee.code), p.payee.name);
        s.rows = p.rows;
        s.form = form;
        issued.push_back(std::move(s));
    }
    return issued;
}

BatchOutcome runStatementBatch(const StatementBatch& batch, const BatchOutput& output,
                               const PrepareContext& context, BatchProgress* progress, std::stop_token stop) {
    BatchOutcome result;
    {
        // The block ends the work, and removes its staging folder, before the summary is written.
        BatchWork work(batch, output, context, progress, stop);
        {
            // The threads join at the end of this block, which must come before the outcomes are
            // read. They are stopped by the caller's token, not by their own.
            std::vector<std::jthread> workers;
            const unsigned jobs = jobsFor(output.jobs, batch.payees.size());
            // Counts from 1 because the calling thread does a share: 4 jobs start 3 threads.
            for (unsigned j = 1; j < jobs; ++j)
                workers.emplace_back([&work] { work.work(); });
            work.work(); // the calling thread is one of the workers
        }
        result = work.outcome();
    }
    result.summary = output.folder / kBatchSummaryFileName;
    // Written after an interrupted batch too, with the payees that were finished; skipped ones are
    // not in it. If this throws, the statements already placed stay where they are.
    writeBatchSummary(result.summary, result.payees, context.formats.numbers);
    return result;
}

} // namespace kestros::reports

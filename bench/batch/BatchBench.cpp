// Every payee's statement of a large ledger written to PDF in one batch:
//   batch_statements_s       the whole batch on every core: the payee list,
//                            then each payee's rows read, its PDF prepared and written
//   batch_jobs_all_vs_one    the same batch on every core over the same batch on
//                            one job (goal: 0.35 or less on 4 cores or more)
// Usage: kestros-bench-batch DATABASE  (a main database with a filled kestros
// table and its payees, as bench/run makes). Every payee of the database is
// included, active or not, so that every row of the ledger is printed.

#include "bench/common/BenchApp.h"
#include "bench/common/LocalQuery.h"
#include "bench/common/Timed.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "reports/batch/StatementBatch.h"
#include "reports/batch/StatementBatchRun.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace kestros;

namespace {

using Clock = std::chrono::steady_clock;

struct BatchTiming {
    double seconds = 0; // the payee list, then every statement read and written
    std::size_t payees = 0;
    std::size_t failed = 0;
};

BatchTiming timeBatch(const TTavikIBDatabase& mainDb, const reports::BatchSelection& selection,
                      const std::filesystem::path& folder, unsigned jobs) {
    std::filesystem::remove_all(folder);
    BatchTiming t;
    const auto start = Clock::now();
    const reports::StatementBatch batch = reports::planStatementBatch(mainDb, selection);
    const reports::BatchOutcome outcome = reports::runStatementBatch(
        batch, reports::BatchOutput{folder, {reports::ExportFormat::Pdf}, jobs, true},
        reports::PrepareContext{WorkstationFormat{}, DateTime::fromParts(2024, 3, 15, 14, 5, 9)});
    t.seconds = bench::secondsSince(start);
    t.payees = outcome.payees.size();
    t.failed = outcome.failedCount();
    return t;
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: kestros-bench-batch BANCO\n");
        return 2;
    }
    QTemporaryDir work(QString::fromStdString((bench::benchDataFolder() / "batch-XXXXXX").string()));
    // Local mode whatever this machine's settings file says.
    qputenv("QNV_INI", (work.path() + QStringLiteral("/none.ini")).toLocal8Bit());

    bench::LocalQuery probe(argv[1]);
    probe.q.sqlAdd("select min(data), max(data) from kestros");
    probe.q.open();
    reports::BatchSelection selection;
    selection.firstDay = probe.q.field(0).asDateTime();
    selection.lastDay = probe.q.field(1).asDateTime();
    probe.q.close();
    probe.q.sqlClear();
    probe.q.sqlAdd("select codigo from favorecidos_kestros order by codigo");
    probe.q.open();
    for (probe.q.first(); !probe.q.eof(); probe.q.next())
        selection.payeeCodes.push_back(probe.q.field(0).asInteger());

    const std::filesystem::path folder = std::filesystem::path(work.path().toStdString()) / "extratos";
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const BatchTiming all = timeBatch(probe.db, selection, folder, 0);
    const BatchTiming one = timeBatch(probe.db, selection, folder, 1);
    // Four jobs as well, the smallest machine the goal speaks of.
    const BatchTiming four = timeBatch(probe.db, selection, folder, 4);
    std::printf("# %zu payees, %u cores; %.2f s on every core, %.2f s on four jobs, %.2f s on one\n", all.payees,
                cores, all.seconds, four.seconds, one.seconds);
    std::printf("batch_statements_s: %.2f\n", all.seconds);
    std::printf("batch_jobs_all_vs_one: %.3f\n", all.seconds / one.seconds);
    std::printf("# four jobs over one: %.3f\n", four.seconds / one.seconds);
    const std::size_t failed = all.failed + one.failed + four.failed;
    if (failed > 0)
        std::printf("# %zu statements failed\n", failed);
    return failed == 0 ? 0 : 1;
}

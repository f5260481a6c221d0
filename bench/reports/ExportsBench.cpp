// The big exports of the whole statement of a large ledger:
//   statement_pdf_1m_all_cores_vs_one  the PDF of every page written on as
//                                      many threads as the machine has cores
//                                      (BENCH_THREADS says otherwise), over
//                                      the same on one thread
//   statement_pdf_1m_s                 that PDF on every core, in seconds
//   statement_pdf_cores                the threads it used
//   xlsx_1m_vs_bare_library            the spreadsheet export of every row,
//                                      over libxlsxwriter writing the same
//                                      cells straight from the table
//   xlsx_1m_s                          that export, in seconds
//   tiff_bytes_per_page                the TIFF of %zu pages at 150 dpi with
//                                      the compression it starts with, per page
//   tiff_page_vs_render                writing those pages, over drawing them
//                                      into images as the image exports do
// Usage: kestros-bench-exports DATABASE   (a main database with a filled
// kestros table, as bench/run makes); BENCH_FAST=1 runs each once,
// BENCH_ONLY=pdf (xlsx, tiff) runs one of them, BENCH_ONLY=growth times the
// PDF on every core and the xlsx once each, without what they are measured
// against (for the growth table of bench/run). Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/FastMode.h"
#include "bench/common/LocalQuery.h"
#include "bench/common/WidgetTiming.h"
#include "bench/reports/BareXlsx.h"
#include "bench/reports/WholeStatement.h"
#include "reports/engine/QtTextMeasurer.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/export/PageImage.h"
#include "reports/export/PdfExporter.h"
#include "reports/export/TiffExporter.h"
#include "reports/export/XlsxExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using namespace kestros;
using namespace kestros::reports;
using bench::Clock;

namespace {

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double seconds = 0;
    double cpu = 0; // every thread's
};

Timing timed(const std::function<void()>& work) {
    const double cpu = cpuSeconds();
    const auto start = Clock::now();
    work();
    return Timing{bench::msSince(start) / 1000, cpuSeconds() - cpu};
}

Timing best(const std::vector<Timing>& runs) {
    return *std::min_element(runs.begin(), runs.end(),
                             [](const Timing& a, const Timing& b) { return a.seconds < b.seconds; });
}


// This process's resident memory now and at its peak, in MB (Linux).
std::pair<double, double> residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 2 && f[0] == "VmRSS:")
                now = f[1].toDouble() / 1024;
            if (f.size() >= 2 && f[0] == "VmHWM:")
                peak = f[1].toDouble() / 1024;
        }
    return {now, peak};
}

unsigned allCores() {
    if (const char* told = std::getenv("BENCH_THREADS"); told && std::atoi(told) > 0)
        return static_cast<unsigned>(std::atoi(told));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Bench {
    const MemTable& table;
    const PreparedReport& report;
    QTemporaryDir dir;
    QtTextMeasurer measurer;
    int runs;
    bool baselines = true; // false: only our own figures, once

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

void benchPdf(Bench& b) {
    const PdfExporter pdf;
    ExportOptions one;
    one.fileName = b.file("extrato-1.pdf");
    one.title = QStringLiteral("Extrato");
    one.threads = 1;
    ExportOptions all = one;
    all.fileName = b.file("extrato-n.pdf");
    all.threads = allCores();
    // Alternated, so that both meet the machine in the same state.
    std::vector<Timing> oneRuns, allRuns;
    if (!b.baselines) {
        std::printf("statement_pdf_1m_s: %.2f\n", timed([&] { pdf.write(b.report, all, b.measurer); }).seconds);
        return;
    }
    for (int run = 0; run < b.runs; ++run) {
        oneRuns.push_back(timed([&] { pdf.write(b.report, one, b.measurer); }));
        allRuns.push_back(timed([&] { pdf.write(b.report, all, b.measurer); }));
    }
    const Timing oneBest = best(oneRuns);
    const Timing allBest = best(allRuns);
    std::printf("# PDF of %zu pages: one thread %.1f s (CPU %.1f s, %.1f MB), %u threads %.1f s (CPU %.1f s, %.1f MB)\n",
                b.report.pageCount(), oneBest.seconds, oneBest.cpu,
                static_cast<double>(QFileInfo(one.fileName).size()) / 1e6, all.threads, allBest.seconds, allBest.cpu,
                static_cast<double>(QFileInfo(all.fileName).size()) / 1e6);
    std::printf("statement_pdf_1m_all_cores_vs_one: %.3f\n", allBest.seconds / oneBest.seconds);
    std::printf("statement_pdf_1m_s: %.2f\n", allBest.seconds);
    std::printf("statement_pdf_cores: %u\n", all.threads);
}

void benchXlsx(Bench& b) {
    const XlsxExporter xlsx;
    ExportOptions options;
    options.fileName = b.file("extrato.xlsx");
    options.title = QStringLiteral("Extrato");
    const std::string bareFile = b.file("bare.xlsx").toStdString();
    std::vector<Timing> ours, bare;
    if (!b.baselines) {
        std::printf("xlsx_1m_s: %.2f\n", timed([&] { xlsx.write(b.report, options, b.measurer); }).seconds);
        return;
    }
    for (int run = 0; run < b.runs; ++run) {
        ours.push_back(timed([&] { xlsx.write(b.report, options, b.measurer); }));
        bare.push_back(timed([&] { bench::writeStatementCellsXlsx(b.table, bareFile); }));
    }
    const Timing oursBest = best(ours);
    const Timing bareBest = best(bare);
    std::printf("# xlsx of %zu rows: export %.2f s (%.1f MB), the library alone %.2f s (%.1f MB)\n",
                b.table.recordCount(), oursBest.seconds, static_cast<double>(QFileInfo(options.fileName).size()) / 1e6,
                bareBest.seconds, static_cast<double>(QFileInfo(QString::fromStdString(bareFile)).size()) / 1e6);
    std::printf("xlsx_1m_vs_bare_library: %.3f\n", oursBest.seconds / bareBest.seconds);
    std::printf("xlsx_1m_s: %.2f\n", oursBest.seconds);
}

// Enough pages that each thread's first ones, which load its fonts, weigh little.
constexpr std::size_t kTiffPages = 200;

void benchTiff(Bench& b) {
    const TiffExporter tiff;
    ExportOptions options;
    options.fileName = b.file("extrato.tif");
    const std::size_t first = b.report.pageCount() / 2;
    options.pages = PageRange{first + 1, first + kTiffPages};
    options.threads = allCores();
    std::size_t sink = 0;
    std::vector<double> written, drawn;
    for (int run = 0; run < 3; ++run) {
        written.push_back(timed([&] { tiff.write(b.report, options, b.measurer); }).seconds);
        drawn.push_back(timed([&] {
                            for (std::size_t p = first; p < first + kTiffPages; ++p)
                                sink += pageImage(b.report, p, options.dotsPerInch, b.measurer).sizeInBytes();
                        }).seconds);
    }
    const double writtenBest = *std::min_element(written.begin(), written.end());
    const double drawnBest = *std::min_element(drawn.begin(), drawn.end());
    const double bytes = static_cast<double>(QFileInfo(options.fileName).size());
    std::printf("# TIFF of %zu pages at %d dpi: %.1f ms a page written, %.1f ms drawn (%zu)\n", kTiffPages,
                options.dotsPerInch,
                writtenBest * 1000 / kTiffPages, drawnBest * 1000 / kTiffPages, sink % 10);
    std::printf("tiff_bytes_per_page: %.0f\n", bytes / kTiffPages);
    std::printf("tiff_page_vs_render: %.3f\n", writtenBest / drawnBest);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestros-bench-exports DATABASE\n");
        return 2;
    }
    try {
        bench::LocalQuery local(argv[1]);
        TTavikIBQuery& q = local.q;
        bench::openWholeLedger(q);
        const auto report = prepareReport(bench::wholeStatementLayout(), bench::statementSources(q), PrepareContext{});
        std::printf("# %zu rows, %zu pages; resident %.0f MB\n", q.recordCount(), report->pageCount(),
                    residentMb().first);
        Bench b{q, *report, {}, {}, bench::fastFromEnvironment() ? 1 : 2};
        const std::string only = std::getenv("BENCH_ONLY") ? std::getenv("BENCH_ONLY") : "";
        b.baselines = only != "growth";
        if (only.empty() || only == "pdf" || only == "growth")
            benchPdf(b);
        if (only.empty() || only == "xlsx" || only == "growth")
            benchXlsx(b);
        if (only.empty() || only == "tiff")
            benchTiff(b);
        std::printf("# peak resident %.0f MB\n", residentMb().second);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-exports: %s\n", e.what());
        return 1;
    }
}

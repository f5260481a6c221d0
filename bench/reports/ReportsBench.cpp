// The report engine on the statement of a large ledger:
//   statement_prepare_vs_format_loop    preparing the whole statement (compile
//                                       and page every row), over a bare loop
//                                       that writes the same five fields of
//                                       every row to text
//   statement_all_texts_vs_format_loop  preparing it and writing every text of
//                                       every page (what a find or an export
//                                       reads), over the same loop
//   statement_prepare_ms, statement_all_texts_ms  the two, in milliseconds
//   statement_first_page_core_ms        from the start of preparation to page
//                                       one composed, the rest still paging
//   prepared_bytes_per_table_byte       the prepared statement's memory over the
//                                       in-memory table's own bytes
//   pdf_export_vs_bare_qpdfwriter       exporting a 10,000-row statement to PDF
//                                       on one thread, over drawing the same
//                                       texts at the same places with
//                                       QPdfWriter directly
// Usage: kestros-bench-reports DATABASE   (a main database with a filled
// kestros table, as bench/run makes); BENCH_ONLY=statement leaves out the
// PDF. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/LocalQuery.h"
#include "bench/common/Median.h"
#include "bench/common/Timed.h"
#include "bench/reports/BareFormatLoop.h"
#include "bench/reports/BarePdf.h"
#include "bench/reports/WholeStatement.h"
#include "ledger/LedgerQuery.h"
#include "reports/engine/PageComposer.h"
#include "reports/engine/QtTextMeasurer.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/export/PdfExporter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

using namespace kestros;
using namespace kestros::reports;
using bench::msOf;

namespace {

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i)
        samples.push_back(msOf(work));
    return bench::median(samples);
}

std::size_t allTexts(const PreparedReport& report) {
    std::size_t bytes = 0;
    std::string text;
    for (std::size_t p = 0; p < report.pageCount(); ++p) {
        const PageContent page = report.pageContent(p);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            const BandInstance& b = page.bands[i];
            const auto objects = static_cast<std::uint16_t>(report.bands()[b.band].objects.size());
            for (std::uint32_t r = 0; r < b.rowCount; ++r)
                for (std::uint16_t o = 0; o < objects; ++o) {
                    text.clear();
                    report.appendText(page, ItemRef{i, r, o}, text);
                    bytes += text.size();
                }
        }
    }
    return bytes;
}

TableData firstRows(const TableData& all, std::size_t rows) {
    TableData part = all;
    for (ColumnData& c : part.columns)
        c.truncate(rows);
    part.rowCount = std::min(rows, all.rowCount);
    return part;
}

void benchStatement(const TTavikIBQuery& q) {
    const Report layout = bench::wholeStatementLayout();
    const DataSources sources = bench::statementSources(q);
    const PrepareContext context;
    std::size_t sink = 0;
    const double loopMs = medianMs(5, [&] { sink += bench::formatStatementFields(q); });
    std::shared_ptr<PreparedReport> report;
    const double prepareMs = medianMs(5, [&] { report = prepareReport(layout, sources, context); });
    const double textsMs = medianMs(3, [&] { sink += allTexts(*prepareReport(layout, sources, context)); });
    const double firstPageMs = medianMs(5, [&] {
        BackgroundPreparation job(layout, sources, context);
        job.report()->waitForPage(0);
        const QtTextMeasurer measurer;
        sink += composePage(*job.report(), 0, measurer).texts.size();
    });
    std::printf("# %zu rows, %zu pages; bare loop %.1f ms, prepare %.1f ms, all texts %.1f ms (%zu)\n",
                q.recordCount(), report->pageCount(), loopMs, prepareMs, textsMs, sink % 10);
    std::printf("statement_prepare_ms: %.1f\n", prepareMs);
    std::printf("statement_all_texts_ms: %.1f\n", textsMs);
    std::printf("statement_prepare_vs_format_loop: %.3f\n", prepareMs / loopMs);
    std::printf("statement_all_texts_vs_format_loop: %.3f\n", textsMs / loopMs);
    std::printf("statement_first_page_core_ms: %.2f\n", firstPageMs);
    std::printf("# prepared %zu bytes, table %zu bytes\n", report->memoryBytes(), q.memoryBytes());
    std::printf("prepared_bytes_per_table_byte: %.4f\n",
                static_cast<double>(report->memoryBytes()) / static_cast<double>(q.memoryBytes()));
}

void benchPdf(const TTavikIBQuery& full) {
    TTavikIBQuery q;
    defineLedgerFields(q);
    q.loadData(firstRows(full.data(), 10000));
    const auto report = prepareReport(bench::wholeStatementLayout(), bench::statementSources(q), PrepareContext{});
    const QtTextMeasurer measurer;
    QTemporaryDir dir;
    ExportOptions options;
    options.fileName = dir.filePath(QStringLiteral("extrato.pdf"));
    options.threads = 1; // what our drawing costs over the writer's; the threads are kestros-bench-exports'
    const PdfExporter pdf;
    std::vector<PageItems> pages;
    const double composeMs = msOf([&] {
        for (std::size_t p = 0; p < report->pageCount(); ++p)
            pages.push_back(composePage(*report, p, measurer));
    });
    const QString bareFile = dir.filePath(QStringLiteral("bare.pdf"));
    // Alternated, so that both meet the machine in the same state.
    std::vector<double> ours, bare;
    for (int run = 0; run < 5; ++run) {
        ours.push_back(msOf([&] { pdf.write(*report, options, measurer); }));
        bare.push_back(msOf([&] { bench::drawTextsToPdf(*report, pages, bareFile); }));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    std::printf("# PDF of %zu rows, %zu pages: export %.1f ms (composing alone %.1f ms), bare %.1f ms\n",
                q.recordCount(), pages.size(), ours[2], composeMs, bare[2]);
    std::printf("pdf_export_vs_bare_qpdfwriter: %.3f\n", ours[2] / bare[2]);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestros-bench-reports DATABASE\n");
        return 2;
    }
    try {
        bench::LocalQuery local(argv[1]);
        TTavikIBQuery& q = local.q;
        bench::openWholeLedger(q);
        benchStatement(q);
        if (const char* only = std::getenv("BENCH_ONLY"); !only || std::string_view(only) != "statement")
            benchPdf(q);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-reports: %s\n", e.what());
        return 1;
    }
}

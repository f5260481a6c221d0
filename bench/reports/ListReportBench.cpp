// The list report from the main window on a large ledger:
//   list_report_prepare_vs_statement  preparing the list report with every
//                                     grid column shown and writing every text
//                                     of every page, over the same for the
//                                     statement on the same rows, each per
//                                     field printed (a data object on a row)
//   designer_open_ms                  from EditarModelo1Click to the end of the
//                                     designer canvas's first paint, on the
//                                     generated list report; the first open in
//                                     the process, with the main window shown
// Preparing writes no texts (a page's fields are written when the page is
// read), so both sides also write every text, as an export or a find does:
// otherwise the figure would compare two page counts.
// Usage: kestros-bench-list-report DATABASE  (a main database with a filled
// kestros table, as bench/run makes). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/LedgerWindow.h"
#include "bench/common/Median.h"
#include "bench/common/WidgetTiming.h"
#include "ledger/widgets/LedgerGrid.h"
#include "reports/data/MemTableSource.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/list/ListReport.h"
#include "reports/statement/StatementLayout.h"
#include "reports/widgets/designer/ReportDesigner.h"
#include "reports/widgets/designer/canvas/DesignView.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace kestros;
using bench::Clock;
using bench::median;
using bench::msSince;

namespace {

struct Written {
    std::size_t fields = 0; // texts of the data band's objects, one per row
    std::size_t bytes = 0;
};

// Every text of every page, as an export reads them.
Written writeAllTexts(const reports::PreparedReport& report) {
    Written w;
    std::string text;
    for (std::size_t p = 0; p < report.pageCount(); ++p) {
        const reports::PageContent page = report.pageContent(p);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            const reports::BandInstance& b = page.bands[i];
            const reports::BandTemplate& band = report.bands()[b.band];
            const auto objects = static_cast<std::uint16_t>(band.objects.size());
            for (std::uint32_t r = 0; r < b.rowCount; ++r)
                for (std::uint16_t o = 0; o < objects; ++o) {
                    text.clear();
                    report.appendText(page, reports::ItemRef{i, r, o}, text);
                    w.bytes += text.size();
                    if (band.kind == reports::BandKind::MasterData)
                        ++w.fields;
                }
        }
    }
    return w;
}

struct Run {
    double prepareMs = 0;
    double totalMs = 0;
    Written written;
};

Run prepareAndWrite(const reports::Report& layout, const reports::DataSources& sources,
                    const reports::PrepareContext& context) {
    Run run;
    const Clock::time_point start = Clock::now();
    const auto report = reports::prepareReport(layout, sources, context);
    run.prepareMs = msSince(start);
    run.written = writeAllTexts(*report);
    run.totalMs = msSince(start);
    return run;
}

void benchPreparing(TFormPrincipal& form, const LedgerGrid& grid) {
    const MainWindowState window = form.state();
    reports::ListReportSpec spec;
    spec.title = window.caption;
    spec.subtitle = reports::listReportSubtitle(window, form.workstationSettings());
    spec.columns = grid.shownColumns();
    const reports::Report list = reports::listReportLayout(spec, form.Qry_Kestros());
    reports::Report statement = reports::statementLayout();
    reports::setStatementTexts(statement, reports::statementTexts(window, form.workstationSettings(), {}));

    reports::DataSources listSources;
    listSources.add(std::string(reports::kListReportAlias), reports::MemTableSource::of(form.Qry_Kestros()));
    reports::DataSources statementSources;
    statementSources.add(std::string(reports::kStatementAlias), reports::MemTableSource::of(form.Qry_Kestros()));
    const reports::PrepareContext context{form.workstationSettings(), DateTime::fromParts(2024, 3, 15, 14, 5, 9)};

    // Alternated, so that both meet the machine in the same state.
    std::vector<double> listPerField, statementPerField, listPrepare, statementPrepare;
    Run lastList, lastStatement;
    for (int i = 0; i < 3; ++i) {
        lastList = prepareAndWrite(list, listSources, context);
        lastStatement = prepareAndWrite(statement, statementSources, context);
        listPerField.push_back(lastList.totalMs / static_cast<double>(lastList.written.fields));
        statementPerField.push_back(lastStatement.totalMs / static_cast<double>(lastStatement.written.fields));
        listPrepare.push_back(lastList.prepareMs);
        statementPrepare.push_back(lastStatement.prepareMs);
    }
    std::printf("# %zu rows, %zu columns; list report %.0f ms for %zu fields (prepare alone %.1f ms), "
                "statement %.0f ms for %zu fields (prepare alone %.1f ms)\n",
                form.Qry_Kestros().recordCount(), spec.columns.size(), lastList.totalMs, lastList.written.fields,
                median(listPrepare), lastStatement.totalMs, lastStatement.written.fields, median(statementPrepare));
    std::printf("list_report_prepare_vs_statement: %.3f\n", median(listPerField) / median(statementPerField));
}

// Closes the designer once its canvas has painted, noting when that was.
class DesignerWatch : public QObject {
public:
    Clock::time_point painted;
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* designer = qobject_cast<reports::ReportDesigner*>(watched);
        if (!designer)
            return false;
        auto* paint = new bench::PaintWatch;
        paint->setParent(designer);
        designer->view().viewport()->installEventFilter(paint);
        auto* poll = new QTimer(designer);
        poll->setInterval(0);
        connect(poll, &QTimer::timeout, designer, [this, designer, paint, poll] {
            if (!paint->painted)
                return;
            poll->stop();
            painted = Clock::now();
            seen = true;
            designer->reject(); // nothing changed: no question
        });
        poll->start();
        return false;
    }
};

void benchDesigner(QApplication& app, TFormPrincipal& form) {
    DesignerWatch watch;
    app.installEventFilter(&watch);
    std::vector<double> samples;
    for (int run = 0; run < 6; ++run) {
        watch.seen = false;
        const Clock::time_point start = Clock::now();
        form.EditarModelo1Click(); // returns when the designer closes
        if (!watch.seen)
            throw std::runtime_error("the designer painted nothing");
        samples.push_back(bench::msBetween(start, watch.painted));
    }
    app.removeEventFilter(&watch);
    const double first = samples.front();
    samples.erase(samples.begin());
    std::printf("designer_open_ms: %.1f\n", first);
    std::printf("  (opened again: median %.1f ms)\n", median(samples));
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestros-bench-list-report DATABASE\n");
        return 2;
    }
    try {
        const std::unique_ptr<TFormPrincipal> form = bench::ledgerWindow(argv[1]);
        form->setWindowTitle(QStringLiteral("Kestros - Lançamentos"));
        auto* grid = form->findChild<LedgerGrid*>(QStringLiteral("Grade"));
        if (!grid)
            throw std::runtime_error("the window has no grid");
        form->show();
        bench::PaintWatch shown;
        grid->viewport()->installEventFilter(&shown);
        bench::waitForPaint(shown);
        grid->viewport()->removeEventFilter(&shown);

        benchDesigner(app, *form);
        benchPreparing(*form, *grid);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-list-report: %s\n", e.what());
        return 1;
    }
}

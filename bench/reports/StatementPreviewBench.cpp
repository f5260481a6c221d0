// The statement from the main window on a large ledger:
//   statement_first_page_ms   from Extrato1Click to the preview's first page
//                             painted, the rest of the report still being
//                             prepared behind it
// Usage: kestros-bench-statement-preview DATABASE  (a main database with a
// filled kestros table, as bench/run makes). Runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/LedgerWindow.h"
#include "bench/common/Median.h"
#include "bench/common/WidgetTiming.h"
#include "reports/widgets/PageView.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace kestros;
using bench::Clock;

namespace {

// Notes when each preview that shows paints its first page, and closes it.
class FirstPaintWatch : public QObject {
public:
    Clock::time_point painted;
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* preview = qobject_cast<reports::PreviewWindow*>(watched);
        if (!preview)
            return false;
        connect(&preview->view(), &reports::PageView::pagePainted, preview, [this, preview](int page) {
            if (page != 0 || seen)
                return;
            painted = Clock::now();
            seen = true;
            QTimer::singleShot(0, preview, &QWidget::close);
        });
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestros-bench-statement-preview DATABASE\n");
        return 2;
    }
    try {
        const std::unique_ptr<TFormPrincipal> form = bench::ledgerWindow(argv[1]);
        reports::setUpExportFilters(form->frxReport1());
        form->show();
        QCoreApplication::processEvents();

        FirstPaintWatch watch;
        app.installEventFilter(&watch);
        std::vector<double> samples;
        for (int run = 0; run < 7; ++run) {
            watch.seen = false;
            const auto start = Clock::now();
            form->Extrato1Click(); // returns when the preview closes
            if (!watch.seen)
                throw std::runtime_error("the preview painted no page");
            samples.push_back(bench::msBetween(start, watch.painted));
        }
        std::printf("# statement preview, %zu rows\n", form->Qry_Kestros().recordCount());
        std::printf("statement_first_page_ms: %.2f\n", bench::median(samples));
        app.removeEventFilter(&watch);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-statement-preview: %s\n", e.what());
        return 1;
    }
}

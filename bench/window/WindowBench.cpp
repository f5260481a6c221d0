// Measures the ledger grid after Open:
//   grid_first_paint_ms  from the rows of an Open arriving in the query's table
//                        to the end of the grid's first paint (model reset,
//                        header and column layout, the visible rows drawn)
//   counted_open_vs_plain  an Open whose rows the line under the grid counts
//                        as they arrive, painting the window meanwhile / the
//                        same Open without (best of three each, alternated)
// Usage: kestros-bench-window [--fast] [DATABASE]
//   DATABASE  a main database with a filled kestros table; without one a
//             ledger of 1,000,000 rows (20,000 with --fast or BENCH_FAST=1) is
//             generated once into $BENCH_DATA (default: bench-data beside
//             this program) and kept.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/FastMode.h"
#include "bench/common/LocalQuery.h"
#include "bench/common/Median.h"
#include "bench/common/WidgetTiming.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerQuery.h"
#include "ledger/widgets/GridStatusLine.h"
#include "ledger/widgets/LedgerGrid.h"
#include "schema/DemoData.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace kestros;
using bench::Clock;
using bench::msSince;
using bench::PaintWatch;

namespace {

std::string generatedLedger(std::size_t rows) {
    const std::filesystem::path folder = bench::benchDataFolder();
    const std::filesystem::path file = folder / ("window-ledger-" + std::to_string(rows) + ".fdb");
    if (std::filesystem::exists(file))
        return file.string();
    std::filesystem::create_directories(folder);
    std::fprintf(stderr, "generating %zu ledger rows into %s\n", rows, file.c_str());
    demo::MainProfile profile;
    profile.today = demo::localToday();
    profile.months = 1;
    profile.payees = 40;
    profile.entriesPerDay = 0;
    profile.salesPerDay = 0;
    const std::string partial = file.string() + ".part";
    std::filesystem::remove(partial);
    demo::createMainDatabase(partial, profile);
    demo::LargeLedgerOptions options;
    options.lastDay = profile.today;
    demo::fillLargeLedger(partial, rows, options);
    std::filesystem::rename(partial, file);
    return file.string();
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    bool fast = bench::fastFromEnvironment();
    std::string database;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fast")
            fast = true;
        else
            database = argv[i];
    }
    try {
        if (database.empty())
            database = generatedLedger(fast ? 20000 : 1000000);

        bench::LocalQuery local(database);
        TTavikIBQuery& q = local.q;
        defineLedgerFields(q);
        prepareLedgerStatement(q, 0, "", DateTime::fromDate(1900, 1, 1), DateTime::fromDate(2100, 12, 31));
        const auto openStart = Clock::now();
        q.open();
        const double openMs = msSince(openStart);
        const TableData rows = q.data();
        q.close();

        LedgerGrid grid;
        grid.setTable(&q);
        grid.resize(1016, 440);
        grid.show();
        bench::PaintWatch watch; // the end of each paint of the grid's viewport
        grid.viewport()->installEventFilter(&watch);
        QCoreApplication::processEvents();

        std::vector<double> samples;
        const int runs = fast ? 3 : 7;
        for (int run = 0; run < runs; ++run) {
            q.close();
            QCoreApplication::processEvents();
            TableData copy = rows; // outside the clock: Open hands its rows over, it does not copy them
            watch.painted = false;
            const auto start = Clock::now();
            q.loadData(std::move(copy));
            while (!watch.painted)
                QCoreApplication::processEvents();
            samples.push_back(msSince(start));
        }
        std::printf("# ledger grid, %zu rows (Open itself took %.0f ms)\n", rows.rowCount, openMs);
        std::printf("grid_first_paint_ms: %.2f\n", bench::median(samples));

        // What counting the rows as they arrive costs an Open of them all.
        GridStatusLine line(grid);
        line.show();
        double counted = 1e30, plain = 1e30;
        for (int run = 0; run < (fast ? 1 : 3); ++run) {
            for (const bool counting : {true, false}) {
                q.close();
                q.setRowProgress(counting ? line.loadProgress() : RowProgress());
                const auto start = Clock::now();
                q.open();
                (counting ? counted : plain) = std::min(counting ? counted : plain, msSince(start));
            }
        }
        q.setRowProgress({});
        std::printf("counted_open_ms: %.0f\nplain_open_ms: %.0f\n", counted, plain);
        std::printf("counted_open_vs_plain: %.3f\n", counted / plain);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-window: %s\n", e.what());
        return 1;
    }
}

// The ledger browser's work on a period of a million rows held in memory:
// the balances' sums, a sort by Histórico and the quick search per keystroke,
// each with the grid attached and repainted, as the user sees them; the typed
// reader of the visible rows that the reports read through; the running
// balance column, the sum of every row selected, and the chart of the balance
// over the year the rows cover.
//
//   ledger_bench [--fast] [--rows N] [--suffix S]
// --fast (or KESTROS_BENCH_FAST=1, or BENCH_FAST=1 as bench/run sets it) uses
// 100,000 rows, for smoke runs; --suffix appends S to every figure's name (as
// bench/run does for the 4,000,000-row pass: "_4m").
// Prints "name: value" lines. The machines are shared and noisy, so each
// figure is the best of several runs; its median follows as a detail line.
#include "bench/common/BenchApp.h"
#include "bench/ledger/LedgerBenchRows.h"
#include "data/dataset/VisibleRows.h"
#include "data/table/TextCollation.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/Balances.h"
#include "ledger/ColumnSort.h"
#include "ledger/LedgerQuery.h"
#include "ledger/DailyBalance.h"
#include "ledger/GridColumns.h"
#include "ledger/RunningBalance.h"
#include "ledger/widgets/GridStatusLine.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/LocaleQuickSearch.h"
#include "ledger/widgets/UGrafico.h"

#include <QChartView>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestros;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Times {
    double best;
    double median;
};

Times summary(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

std::string suffix; // appended to every figure's name

void print(const char* name, double value) { std::printf("%s%s: %.2f\n", name, suffix.c_str(), value); }

void print(const char* name, Times t) {
    print(name, t.best);
    std::printf("%s%s_median: %.2f\n", name, suffix.c_str(), t.median);
}

// Best and median of `runs` runs of `work`, alone (no grid).
Times bare(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(ms(Clock::now() - start));
    }
    return summary(times);
}

// Runs `work` and a synchronous repaint of the grid, `runs` times.
Times timed(LedgerGrid& grid, int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QApplication::processEvents();
        const auto start = Clock::now();
        work();
        grid.viewport()->repaint();
        times.push_back(ms(Clock::now() - start));
    }
    return summary(times);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);

    const auto envOn = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v && std::strcmp(v, "0") != 0;
    };
    bool fast = envOn("KESTROS_BENCH_FAST") || envOn("BENCH_FAST");
    std::size_t rows = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fast") == 0)
            fast = true;
        else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--suffix") == 0 && i + 1 < argc)
            suffix = argv[++i];
    }
    if (rows == 0)
        rows = fast ? 100000 : 1000000;
    const int runs = fast ? 3 : 5;

    TTavikIBQuery ledger;
    defineLedgerFields(ledger);
    ledger.loadData(bench::ledgerBenchRows(rows));

    LedgerGrid grid;
    grid.setTable(&ledger);
    grid.applyTitleStyling();
    grid.resize(1016, 470);
    grid.show();
    QApplication::processEvents();

    std::printf("rows%s: %zu\n", suffix.c_str(), ledger.recordCount());

    Balances sums;
    print("balances_ms", timed(grid, runs, [&] { ledger.setRecNo(static_cast<int>(rows / 2)); },
                               [&] { sums = sumLedgerRows(ledger); }));
    std::printf("balances_line%s: %s\n", suffix.c_str(), balanceLine(sums, NumberSeparators{}).c_str());

    const Times historicoSort =
        timed(grid, runs, [&] { sortByField(ledger, "CODDH"); }, [&] { sortByField(ledger, "HISTORICO"); });
    print("sort_historico_ms", historicoSort);
    // What every sort by a text must do at least: each row's collation key
    // (its base letters) made once, on one thread.
    const ColumnData& historicoCells = ledger.data().columns[ledger.fieldByName("HISTORICO").column()];
    const auto keyBuffer = std::make_unique_for_overwrite<char[]>(2 * historicoCells.chars().size() + 1);
    std::size_t keyBytes = 0;
    const Times keyPass = bare(runs, [&] {
        char* out = keyBuffer.get();
        for (std::size_t r = 0; r < historicoCells.size(); ++r)
            out = writePrimaryWeights(historicoCells.textAt(r), out);
        keyBytes = static_cast<std::size_t>(out - keyBuffer.get());
    });
    print("sort_historico_key_pass_ms", keyPass);
    print("sort_historico_vs_key_pass", historicoSort.best / keyPass.best);

    const Times valorSort =
        timed(grid, runs, [&] { sortByField(ledger, "CODDH"); }, [&] { sortByField(ledger, "VALOR"); });
    print("sort_valor_ms", valorSort);
    // The floor of a sort by a number: std::sort of as many plain doubles.
    const ColumnData& valorCells = ledger.data().columns[ledger.fieldByName("VALOR").column()];
    std::vector<double> values(valorCells.size()), scratch;
    for (std::size_t r = 0; r < values.size(); ++r)
        values[r] = valorCells.isNull(r) ? 0.0 : valorCells.fixedAt<double>(r);
    const Times plainSort = bare(runs, [&] {
        scratch = values;
        std::sort(scratch.begin(), scratch.end());
    });
    print("sort_plain_doubles_ms", plainSort);
    print("sort_valor_vs_plain_sort", valorSort.best / plainSort.best);
    std::printf("sort_key_bytes%s: %zu\n", suffix.c_str(), keyBytes);

    // Typing a history letter by letter, as the text box reports each change,
    // with the window's memory of its keystrokes.
    const Field* historico = &ledger.fieldByName("HISTORICO");
    QuickSearchMemory searchMemory;
    double worstKeystroke = 0, worstSearch = 0;
    const auto typing = [&](const QString& word, const char* name) {
        std::vector<double> perKey;
        double worst = 0;
        for (int run = 0; run < runs; ++run) {
            ledger.first();
            QApplication::processEvents();
            const auto start = Clock::now();
            for (qsizetype n = 1; n <= word.size(); ++n) {
                const auto key = Clock::now();
                const QString typed = word.left(n);
                const auto search = Clock::now();
                quickSearchText(ledger, typed, historico, QLocale(), &searchMemory);
                worstSearch = std::max(worstSearch, ms(Clock::now() - search));
                grid.viewport()->repaint();
                worst = std::max(worst, ms(Clock::now() - key));
            }
            perKey.push_back(ms(Clock::now() - start) / static_cast<double>(word.size()));
        }
        print(name, summary(perKey));
        std::printf("%s%s_worst: %.2f\n", name, suffix.c_str(), worst);
        worstKeystroke = std::max(worstKeystroke, worst);
    };

    // In the order the ledger query delivers (stored order), for the history
    // of the last row, so that each keystroke reads most of the rows.
    ledger.setIndexFieldNames("");
    ledger.last();
    const QString lastHistory = QString::fromStdString(ledger.fieldByName("HISTORICO").asString());
    typing(lastHistory, "quick_search_keystroke_ms");
    std::printf("quick_search_found_row%s: %d\n", suffix.c_str(), ledger.recNo());
    // A text no history begins with: every keystroke reads every row.
    typing(QStringLiteral("XYZW"), "quick_search_miss_keystroke_ms");
    // After a click on the "Histórico" title.
    sortByField(ledger, "HISTORICO");
    typing(lastHistory, "quick_search_sorted_keystroke_ms");
    // Sorted by another column: the rows are read in a scattered order.
    sortByField(ledger, "VALOR");
    typing(QStringLiteral("XYZW"), "quick_search_other_order_miss_keystroke_ms");
    // The floor of a search that reads every row: one sequential pass across
    // the searched column's text.
    std::size_t scanned = 0;
    const Times columnScan = bare(runs, [&] {
        std::size_t sum = 0;
        for (std::size_t r = 0; r < historicoCells.size(); ++r) {
            const std::string_view text = historicoCells.textAt(r);
            sum += text.size() + static_cast<unsigned char>(text.empty() ? 0 : text.back());
        }
        scanned = sum;
    });
    print("quick_search_column_scan_ms", columnScan);
    // The worst keystroke of every case above: with the repaint, and the
    // search alone (the repaint, grid_jump_ms, is the same whatever it finds).
    print("quick_search_worst_keystroke_ms", worstKeystroke);
    print("quick_search_worst_search_ms", worstSearch);
    print("quick_search_worst_vs_column_scan", worstSearch / columnScan.best);
    std::printf("quick_search_scan_checksum%s: %zu\n", suffix.c_str(), scanned);

    // The grid following a jump of the cursor far down (a search, a click on
    // the scroll bar): it paints only the rows it shows.
    int target = 1;
    print("grid_jump_ms", timed(grid, runs, [&] { target = target * 7919 % static_cast<int>(rows) + 1; },
                                [&] { ledger.setRecNo(target); }));

    // What a report's data source does: every visible row, in the current
    // (scattered) order, read through the typed reader, four fields a row.
    double checksum = 0;
    std::vector<double> reads;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const VisibleRows visible(ledger);
        const CellColumn valor = visible.column("VALOR");
        const CellColumn data = visible.column("DATA");
        const CellColumn history = visible.column("HISTORICO");
        const CellColumn favorecido = visible.column("CODIGO_FAVORECIDO");
        double sum = 0;
        for (std::size_t pos = 0; pos < visible.size(); ++pos) {
            sum += valor.numberOrZero(pos);
            sum += data.dateTime(pos).value_or(DateTime{}).days;
            sum += static_cast<double>(history.textOrEmpty(pos).size());
            sum += static_cast<double>(favorecido.integer(pos).value_or(0));
        }
        reads.push_back(ms(Clock::now() - start));
        checksum = sum;
    }
    print("cells_read_four_fields_ms", summary(reads));
    std::printf("cells_read_checksum%s: %.0f\n", suffix.c_str(), checksum);

    // The running balance shown beside the amounts, in the order the rows
    // were loaded (the query's) and under the last sort (by Valor): from the
    // opening balance becoming known to the grid painted with the column.
    // The column where a user drags it, beside Valor, so that it shows.
    std::vector<GridColumn> columns = ledgerWindowColumns();
    GridColumn balance = columns.back();
    balance.visible = true;
    columns.pop_back();
    const std::size_t balanceAt = 5;
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(balanceAt), balance);
    grid.setGridColumns(columns);
    LedgerTableModel& model = *grid.ledgerModel();
    double opening = 1000;
    const auto runningBalance = [&](const char* name) {
        print(name, timed(grid, runs, [&] { model.setOpeningBalance(std::nullopt); },
                          [&] { model.setOpeningBalance(opening += 1); }));
    };
    ledger.setIndexFieldNames("");
    runningBalance("running_balance_ms");
    sortByField(ledger, "VALOR");
    runningBalance("running_balance_sorted_ms");
    std::printf("running_balance_closing: %.2f\n", model.runningBalance()->closing());
    const int shownAt = grid.columnViewportPosition(model.modelColumnOf(balanceAt));
    std::printf("running_balance_painted: %d\n", shownAt >= 0 && shownAt < grid.viewport()->width());
    std::vector<double> computeOnly;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        opening += RunningBalance::of(ledger, opening).closing() * 0;
        computeOnly.push_back(ms(Clock::now() - start));
    }
    print("running_balance_compute_ms", summary(computeOnly));

    // Ctrl+A: every row chosen, the line under the grid telling their sum.
    GridStatusLine line(grid);
    line.show();
    print("selection_sum_ms", timed(grid, runs, [&] { grid.clearSelection(); }, [&] {
              grid.selectAll();
              line.repaint();
          }));
    std::printf("selection_sum_line: %s\n", line.text().toStdString().c_str());

    // The chart of the balance over the year the rows cover, drawn afresh
    // and painted.
    DateTime firstDay, lastDay;
    {
        const VisibleRows visible(ledger);
        const CellColumn data = visible.column("DATA");
        firstDay = lastDay = *data.dateTime(0);
        for (std::size_t pos = 0; pos < visible.size(); ++pos) {
            const DateTime d = *data.dateTime(pos);
            firstDay = std::min(firstDay, d);
            lastDay = std::max(lastDay, d);
        }
    }
    TFormGrafico chart(grid);
    chart.setPeriod({firstDay, lastDay, "TODOS"});
    chart.resize(900, 520);
    chart.show();
    QApplication::processEvents();
    std::vector<double> charts;
    for (int run = 0; run < runs; ++run) {
        QApplication::processEvents();
        const auto start = Clock::now();
        chart.refresh();
        chart.chartView().viewport()->repaint();
        charts.push_back(ms(Clock::now() - start));
    }
    print("balance_chart_ms", summary(charts));
    std::vector<double> daysOnly;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        opening += dailyBalances(ledger, opening, firstDay, lastDay).opening * 0.0;
        daysOnly.push_back(ms(Clock::now() - start));
    }
    print("balance_chart_days_sum_ms", summary(daysOnly));
    std::printf("balance_chart_days: %zu\n", chart.series().days.size());
    chart.close();

    grid.setTable(nullptr);
    return 0;
}

// Measures, on one large ledger in an embedded database:
//   filter_apply_vs_open  the filter builder applying "CONTENHA" on Histórico to
//                         the ledger query of the whole period / a TTavikIBQuery
//                         opening the same filtered statement directly
// Usage: kestros-bench-filter DATABASE   (a main database with a filled kestros table)

#include "bench/common/LocalQuery.h"
#include "bench/common/Timed.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerFilter.h"
#include "ledger/LedgerQuery.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

using namespace kestros;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kContains = "KESTRO";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    try {
        bench::LocalQuery local(argv[1]);
        TTavikIBQuery& ledger = local.q;
        defineLedgerFields(ledger);

        // The period the ledger covers, as a user would choose it.
        TTavikIBQuery range;
        range.setDatabase(&local.db);
        range.setTransaction(&local.tr);
        range.setSQLText("select min(data), max(data) from kestros");
        range.open();
        const DateTime first = range.field(0).asDateTime(), last = range.field(1).asDateTime();

        const WorkstationFormat format;
        const FilterChoice choice{nullptr, FilterCondition::Contains, kContains, {}};
        LedgerFilter filter;
        const auto applyOnce = [&] {
            prepareLedgerStatement(ledger, 0, "", first, last); // a new ledger query: closed, no filter
            FilterChoice onLedger = choice;
            onLedger.field = &ledger.fieldByName("HISTORICO");
            const auto start = Clock::now();
            const FilterOutcome outcome = filter.apply(ledger, onLedger, format);
            const double t = bench::secondsSince(start);
            if (!outcome.applied)
                throw std::runtime_error("the filter was not applied: " + outcome.reason);
            return t;
        };

        // The same statement, written once and opened as any other.
        applyOnce();
        const std::string filtered = ledger.sqlText();
        TTavikIBQuery direct;
        direct.setDatabase(&local.db);
        direct.setTransaction(&local.tr);
        direct.setSQLText(filtered);
        direct.params().paramByName("xdata1").setAsDateTime(first);
        direct.params().paramByName("xdata2").setAsDateTime(last);
        const auto openOnce = [&] {
            direct.close();
            const auto start = Clock::now();
            direct.open();
            return bench::secondsSince(start);
        };
        openOnce(); // warm the page cache

        // Alternated, each the best of five, so a noisy neighbour does not decide the ratio.
        double applyBest = 1e30, openBest = 1e30;
        for (int i = 0; i < 5; ++i) {
            applyBest = std::min(applyBest, applyOnce());
            openBest = std::min(openBest, openOnce());
        }
        if (ledger.recordCount() != direct.recordCount())
            throw std::runtime_error("the filter and the direct statement found different rows");
        std::printf("filter_rows: %zu\n", ledger.recordCount());
        std::printf("filter_apply_s: %.3f\n", applyBest);
        std::printf("filter_open_s: %.3f\n", openBest);
        std::printf("filter_apply_vs_open: %.3f\n", applyBest / openBest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Measures, on one large ledger in an embedded database, in local mode:
//   opening_balance_ms  what the opening balance adds to the balances' lookups
//                       for a period of the last thirty days, every payee: the
//                       general balance with the later entries read around it
//                       (carriedBalances), less the general balance alone
// Details: general_balance_ms, carried_balances_ms and earlier_entries_ms (the
// direct sum of every entry before the period, which the opening balance
// avoids). Each the best of seven, the two sides alternated.
// Usage: kestros-bench-balances DATABASE   (a main database with a filled kestros table)

#include "bench/common/LocalQuery.h"
#include "bench/common/Median.h"
#include "bench/common/Timed.h"
#include "cache/Lookups.h"
#include "ledger/Balances.h"
#include "ledger/OpeningBalance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace kestros;
using bench::msOf;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    try {
        bench::LocalQuery local(argv[1]);
        TTavikIBQuery& range = local.q;
        range.setSQLText("select max(data), count(*) from kestros");
        range.open();
        const DateTime last = range.field(0).asDateTime();
        const DateTime first{last.days - 30, 0};
        std::printf("# %lld entries, the period from %s to %s\n", static_cast<long long>(range.field(1).value().asInt64()),
                    first.isoDate().c_str(), last.isoDate().c_str());

        const std::string general = generalBalanceStatement(0, "");
        double sink = 0;
        const auto generalOnly = [&] { sink += lookup::number(local.db, general); };
        const auto carried = [&] { sink += carriedBalances(local.db, 0, "", first).opening; };
        const auto earlier = [&] { sink += lookup::number(local.db, earlierEntriesStatement(0, "", first)); };
        generalOnly(); // the page cache warm for both sides
        std::vector<double> generalMs, carriedMs, earlierMs;
        for (int i = 0; i < 7; ++i) {
            if (i % 2 == 0) {
                generalMs.push_back(msOf(generalOnly));
                carriedMs.push_back(msOf(carried));
            } else {
                carriedMs.push_back(msOf(carried));
                generalMs.push_back(msOf(generalOnly));
            }
            earlierMs.push_back(msOf(earlier));
        }
        const double g = *std::min_element(generalMs.begin(), generalMs.end());
        const double c = *std::min_element(carriedMs.begin(), carriedMs.end());
        std::printf("opening_balance_ms: %.2f\n", std::max(c - g, 0.0));
        std::printf("general_balance_ms: %.2f\n", g);
        std::printf("carried_balances_ms: %.2f\n", c);
        std::printf("earlier_entries_ms: %.2f\n", *std::min_element(earlierMs.begin(), earlierMs.end()));
        std::printf("# checksum %.2f\n", sink);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-balances: %s\n", e.what());
        return 1;
    }
}

// Measures, on one large ledger in an embedded database, in local mode:
//   verification_code_ms  the verification code of a statement of every row
//                         of the ledger (statementCode over the rows in memory)
//   duplicate_check_ms    the posting window's look for the same entry (same
//                         payee, amount and document within 30 days of today),
//                         on a private connection as the window asks it, for
//                         an entry of the most recent day
// Details: duplicate_statement_ms (the statement alone, on an open
// connection), the rows coded. Each the median of seven after one warm-up.
// Usage: kestros-bench-safeguards DATABASE   (a main database with a filled kestros table)

#include "bench/common/LocalQuery.h"
#include "bench/common/Median.h"
#include "bench/common/Timed.h"
#include "ledger/LedgerQuery.h"
#include "ledger/StatementCode.h"
#include "posting/PostingWarnings.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace kestros;
using bench::msOf;

namespace {

double medianOf(const std::function<void()>& work) {
    work(); // warm-up: the page cache and the first allocation
    std::vector<double> ms;
    for (int i = 0; i < 7; ++i)
        ms.push_back(msOf(work));
    return bench::median(ms);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    try {
        bench::LocalQuery local(argv[1]);
        TTavikIBQuery& q = local.q;
        q.setSQLText("select first 1 codigo_favorecido, valor, documento, data from kestros "
                     "where documento is not null order by data desc, hora desc");
        q.open();
        const std::int32_t payee = q.field(0).asInteger();
        const double valor = q.field(1).asFloat();
        const std::string documento = q.field(2).asString();
        q.close();

        std::size_t found = 0;
        const double check = medianOf([&] { found += posting::findLikeEntry(local.db, payee, valor, documento) ? 1 : 0; });
        const std::string statement = posting::likeEntryStatement(payee, valor, documento);
        const double statementOnly = medianOf([&] {
            q.close();
            q.setSQLText(statement);
            q.open();
            found += q.isEmpty() ? 0 : 1;
            q.close();
        });

        defineLedgerFields(q);
        q.setSQLText("select * from kestros");
        q.open();
        const StatementScope scope{"BORVEX", std::nullopt, DateTime::fromDate(2000, 1, 1), DateTime::fromDate(2100, 1, 1)};
        std::string code;
        const double coding = medianOf([&] { code = statementCode(scope, q); });

        std::printf("verification_code_ms: %.2f\n", coding);
        std::printf("duplicate_check_ms: %.2f\n", check);
        std::printf("duplicate_statement_ms: %.2f\n", statementOnly);
        std::printf("# %zu rows coded (%s); the same entry found %zu times of 16\n", q.recordCount(), code.c_str(), found);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-safeguards: %s\n", e.what());
        return 1;
    }
}

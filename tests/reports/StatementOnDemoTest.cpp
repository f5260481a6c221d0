// The statement over the ledger query itself, opened on the demo database.
#include "LedgerOnDemo.h"
#include "StatementRun.h"

#include "data/format/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestros;
using namespace kestros::reports;

namespace {

// Runs the statement's real query against the demo database and checks that the printed report is
// the query's result, row for row. The same dataset is read twice: once by the preparation, then
// again by record number as each composed page is walked.
class StatementOnDemo : public test::LedgerOnDemo {};

TEST_F(StatementOnDemo, PrintsEveryRowOfTheQueryInItsOrder) {
    db.setConnected(true);
    prepareLedgerStatement(q, 0, "", demo.firstDay(), demo.lastDay());
    q.open();
    // A hundred rows fill two pages, 48 and then 52, so anything above that makes the comparison
    // cross page breaks.
    ASSERT_GT(q.recordCount(), 100u);
    const auto report = test::StatementRun{}.prepare(q);
    ASSERT_EQ(report->state(), PreparationState::Complete);

    // Every row once, in order, each as the query holds it.
    std::size_t row = 0;
    for (std::size_t p = 0; p < report->pageCount(); ++p) {
        const test::ComposedPage page = test::composed(report, p);
        const auto dates = test::textsOf(page, "Memo6");
        const auto lotes = test::textsOf(page, "Memo17");
        for (std::size_t i = 0; i < dates.size(); ++i, ++row) {
            // Record numbers start at 1, while row starts at 0 and runs on across pages.
            q.setRecNo(static_cast<int>(row + 1));
            ASSERT_EQ(dates[i], formatShortDate(q.fieldByName("DATA").asDateTime(), WorkstationFormat{})) << "row " << row;
            ASSERT_EQ(lotes[i], q.fieldByName("LOTE").isNull() ? "" : std::to_string(q.fieldByName("LOTE").asInteger()));
        }
    }
    // The loop visits printed rows, so rows dropped at the end would show up here alone.
    EXPECT_EQ(row, q.recordCount());
}

} // namespace

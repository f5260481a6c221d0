// The rows a report reads from an in-memory table: the visible ones in their
// order, taken once, never moving the table's cursor.
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "reports/data/MemTableSource.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestros;
using namespace kestros::reports;

namespace {

// The field must exist, as the result of findField is dereferenced unchecked. The lower-case name
// relies on a lookup that ignores case, the other tests asking for "LOTE".
std::string lote(const ReportDataSource& s, std::size_t row) {
    const CellValue v = s.cell(row, *s.findField("lote"));
    return v.isNull() ? "NULL" : std::to_string(v.integer);
}

TEST(MemTableSource, ReadsFieldsByNameWithTheirKinds) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(3));
    const MemTableSource s(f.q);
    EXPECT_EQ(s.rowCount(), 3u);
    EXPECT_EQ(s.fieldCount(), 12u);
    struct Expect {
        const char* field;
        CellKind kind;
    };
    for (const Expect& e : {Expect{"DATA", CellKind::Date}, Expect{"HORA", CellKind::Time},
                            Expect{"LOTE", CellKind::Integer}, Expect{"VALOR", CellKind::Number},
                            Expect{"HISTORICO", CellKind::Text}}) {
        // The lookup gives an optional, so it is asserted before its index is used for the
        // column's kind and for the first row's cell.
        const auto i = s.findField(e.field);
        ASSERT_TRUE(i) << e.field;
        EXPECT_EQ(s.field(*i).kind, e.kind) << e.field;
        EXPECT_EQ(s.cell(0, *i).kind, e.kind) << e.field;
    }
    EXPECT_EQ(s.field(*s.findField("VALOR")).displayFormat, "#,###,###,##0.00");
    EXPECT_FALSE(s.findField("NAOHA"));
    EXPECT_EQ(s.cell(1, *s.findField("HISTORICO")).text, "LANÇAMENTO 2");
    EXPECT_TRUE(s.cell(2, *s.findField("VENDA")).isNull()); // every third row has none
    EXPECT_TRUE(s.cell(3, 0).isNull());                      // past the rows
}

TEST(MemTableSource, TakesTheOrderAndFilterInForceOnceAndLeavesTheCursor) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(10));
    f.q.setIndexFieldNames("VALOR");
    f.q.setFilter("LOTE >= 1004");
    f.q.setFiltered(true);
    // Moves the cursor off the first row, so that a source which walked the table and left it
    // elsewhere would show in recNo().
    f.q.setRecNo(2);
    const MemTableSource s(f.q);
    EXPECT_EQ(f.q.recNo(), 2);
    // Lots run from 1001 to 1010, and the filter keeps 1004 to 1010, which is seven. Sorted by
    // VALOR the negative ones lead, so 1008 comes before 1004.
    ASSERT_EQ(s.rowCount(), 7u);
    EXPECT_EQ(lote(s, 0), "1008"); // -7.75
    EXPECT_EQ(lote(s, 1), "1004"); // -3.75
    EXPECT_EQ(lote(s, 2), "1005");
    // Undoes both order and filter on the table; a source still reading through it would now give
    // 1001 first.
    f.q.setIndexFieldNames("");
    f.q.setFiltered(false);
    EXPECT_EQ(lote(s, 0), "1008"); // taken when made
}

TEST(MemTableSource, KeepsItsRowsWhenTheTableIsLoadedAgainOrClosed) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(10));
    f.q.setIndexFieldNames("VALOR");
    const MemTableSource s(f.q);
    // Run once after the reload and once after the close. An ASSERT in here leaves only the
    // lambda, so the rest of the test still runs.
    const auto expectOldRows = [&] {
        ASSERT_EQ(s.rowCount(), 10u);
        EXPECT_EQ(lote(s, 0), "1008"); // -7.75, in the order of when it was made
        EXPECT_EQ(lote(s, 9), "1010");
        EXPECT_EQ(s.cell(9, *s.findField("HISTORICO")).text, "LANÇAMENTO 10");
    };
    // Two rows replace ten, so a source tied to the live table could not answer for row 9.
    f.load(test::numberedRows(2));
    f.q.setIndexFieldNames("");
    expectOldRows();
    f.q.close();
    expectOldRows();
    EXPECT_TRUE(s.cell(10, 0).isNull()); // past the rows
}

TEST(MemTableSource, PreparedPagesKeepTheirRowsWhenTheTableCloses) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(10));
    const auto report = test::StatementRun{}.prepare(f.q);
    const auto frozen = report->freeze();
    f.q.close();
    // Both pages are composed only after the table is closed, so their texts must come from rows
    // the report and its frozen copy hold themselves. 1001 is the first row's lot.
    EXPECT_EQ(test::textsOf(test::composed(report, 0), "Memo17").front(), "1001");
    EXPECT_EQ(test::textsOf(test::composed(frozen, 0), "Memo17").front(), "1001");
}

TEST(MemTableSource, AClosedTableGivesNoRows) {
    TTavikIBQuery closed;
    const MemTableSource s(closed);
    EXPECT_EQ(s.rowCount(), 0u);
    EXPECT_EQ(s.fieldCount(), 0u);
}

} // namespace

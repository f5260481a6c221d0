// How the statement's rows fall on pages. On A4 with its margins a page is
// 1046.93 units high: the first page has room for 48 rows under the title and
// the header, every other page for 52, and the 68.03-unit summary fits below
// at most 45 rows of a first page or 49 of another.
#include "LedgerFixture.h"
#include "StatementRun.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace kestros;
using namespace kestros::reports;

namespace {

// Prepares the statement from ledgers of chosen sizes and checks which bands, and which rows, land
// on each page. A case pairs a row count with the rows expected per page, where a 0 stands for a
// page without rows that still carries the summary. The parameterised test reads the prepared
// report's band instances, each covering a run of rows, while the last test composes pages to get
// a position for every single row.
struct Paging {
    int rows;
    std::vector<int> rowsPerPage;
    friend void PrintTo(const Paging& c, std::ostream* os) { *os << c.rows; }
};

class StatementPaging : public ::testing::TestWithParam<Paging> {};

// A band instance stores an index into the report's band templates, not its kind, so the kind is
// looked up there. The result keeps the page's own band order, which the caller compares exactly.
std::vector<BandKind> kindsOn(const PreparedReport& r, const PageContent& page) {
    std::vector<BandKind> kinds;
    for (const BandInstance& b : page.bands)
        kinds.push_back(r.bands()[b.band].kind);
    return kinds;
}

TEST_P(StatementPaging, RowsFallOnPagesAsTheyFit) {
    const Paging& c = GetParam();
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(c.rows));
    const auto report = test::StatementRun{}.prepare(f.q);
    ASSERT_EQ(report->state(), PreparationState::Complete);
    ASSERT_EQ(report->pageCount(), c.rowsPerPage.size());
    EXPECT_EQ(report->expectedPageCount(), c.rowsPerPage.size());

    // Index of the row the next data band must start with, counted from 0. It carries over from
    // page to page, so a row skipped or repeated at a break fails at once.
    std::uint32_t nextRow = 0;
    for (std::size_t p = 0; p < report->pageCount(); ++p) {
        const PageContent page = report->pageContent(p);
        const bool last = p + 1 == report->pageCount();
        std::vector<BandKind> expected;
        if (p == 0)
            expected.push_back(BandKind::ReportTitle);
        expected.push_back(BandKind::PageHeader);
        // A page without rows must have no data band at all, not one with a count of zero.
        if (c.rowsPerPage[p] > 0)
            expected.push_back(BandKind::MasterData);
        if (last)
            expected.push_back(BandKind::ReportSummary);
        expected.push_back(BandKind::PageFooter);
        EXPECT_EQ(kindsOn(*report, page), expected) << "page " << p + 1;

        for (const BandInstance& b : page.bands)
            if (report->bands()[b.band].kind == BandKind::MasterData) {
                EXPECT_EQ(b.firstRow, nextRow) << "page " << p + 1;
                EXPECT_EQ(b.rowCount, static_cast<std::uint32_t>(c.rowsPerPage[p])) << "page " << p + 1;
                nextRow += b.rowCount;
            }
        const BandInstance& footer = page.bands.back();
        // The footer keeps the same place at the bottom of the page, however few rows stand above
        // it.
        EXPECT_NEAR(footer.top, report->page().printableHeight() - 26.46, 1e-9);
        // Starts at the second band and stops before the footer, which is the limit the others are
        // measured against.
        for (std::size_t i = 1; i + 1 < page.bands.size(); ++i) {
            const BandInstance& b = page.bands[i];
            const BandTemplate& t = report->bands()[b.band];
            // The template height is that of one row, so a run has to be multiplied out: 48 rows
            // of 18.90 take 907.20, and from 98.27 they end at 1005.47, above the footer's top at
            // 1020.47.
            EXPECT_LE(b.top + t.height * b.rowCount, footer.top + 1e-6) << "page " << p + 1 << " overlaps its footer";
        }
    }
    EXPECT_EQ(nextRow, static_cast<std::uint32_t>(c.rows));
}

// The sizes sit on both sides of each limit. With 45 rows the summary still fits; with 46 the rows
// fit but the summary moves to a page of its own. 49 is the first count to push a row over, and 97
// against 98 repeats the summary's limit on a later page.
INSTANTIATE_TEST_SUITE_P(RowCounts, StatementPaging,
                         ::testing::Values(Paging{0, {0}}, Paging{1, {1}}, Paging{45, {45}}, Paging{46, {46, 0}},
                                           Paging{48, {48, 0}}, Paging{49, {48, 1}}, Paging{97, {48, 49}},
                                           Paging{98, {48, 50, 0}}, Paging{100, {48, 52, 0}},
                                           Paging{150, {48, 52, 50, 0}},
                                           Paging{1000, [] {
                                               // 48 on the first page and 18 full pages of 52 make
                                               // 984, which leaves 16 for page 20, with room for
                                               // the summary.
                                               std::vector<int> v{48};
                                               v.insert(v.end(), 18, 52);
                                               v.push_back(16);
                                               return v;
                                           }()}),
                         [](const ::testing::TestParamInfo<Paging>& p) { return std::to_string(p.param.rows) + "Rows"; });

TEST(StatementPages, RowsStackByTheBandHeightBelowTheHeader) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(60));
    const auto report = test::StatementRun{}.prepare(f.q);
    const test::ComposedPage first = test::composed(report, 0);
    // Composed positions include the paper's margin, unlike the band tops of the prepared page, so
    // it is added to each expected value.
    const double top = report->marginTop();
    std::vector<double> rowTops;
    // Composing yields one placed band per row, where the prepared page has one instance for the
    // whole run.
    for (const PlacedBand& b : first.items.bands)
        if (b.kind == BandKind::MasterData)
            rowTops.push_back(b.area.top());
    ASSERT_EQ(rowTops.size(), 48u);
    // The title's 75.59 and the header's 22.68 put the first row 98.27 below the margin.
    EXPECT_NEAR(rowTops.front(), top + 75.59 + 22.68, 1e-9);
    for (std::size_t i = 1; i < rowTops.size(); ++i)
        EXPECT_NEAR(rowTops[i] - rowTops[i - 1], 18.90, 1e-9);
    const test::ComposedPage second = test::composed(report, 1);
    // Band 0 of a later page is the header, so band 1 is its first row, here row 49 of 60.
    EXPECT_NEAR(second.items.bands[1].area.top(), top + 22.68, 1e-9); // the header alone above the rows
}

} // namespace

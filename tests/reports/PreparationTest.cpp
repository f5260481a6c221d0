// Preparing on a worker thread: the first page is readable while the rest is
// still being paged, and a long preparation stops when cancelled.
#include "GateSink.h"
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "reports/model/ReportErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <stop_token>

using namespace kestros;
using namespace kestros::reports;

namespace {

class Preparation : public ::testing::Test {
protected:
    void SetUp() override { f.load(test::numberedRows(100000)); } // 48 rows, then 52 a page: 1,924 pages

    test::LedgerQueryFixture f;
    test::StatementRun run;
};

TEST_F(Preparation, FirstPageIsThereWhileTheRestIsPaged) {
    test::GateSink sink(0);
    BackgroundPreparation job(run.layout(), run.sources(f.q), run.context, &sink);
    const auto report = job.report();
    EXPECT_EQ(report->expectedPageCount(), 1924u); // known before paging
    sink.waitUntilHeld();
    EXPECT_EQ(report->state(), PreparationState::Preparing);
    EXPECT_EQ(report->pageCount(), 1u);
    const test::ComposedPage first = test::composed(report, 0);
    EXPECT_EQ(test::textsOf(first, "Memo7").front(), "LANÇAMENTO 1");
    sink.release();
    job.wait();
    EXPECT_EQ(report->state(), PreparationState::Complete);
    EXPECT_EQ(report->pageCount(), 1924u);
    EXPECT_EQ(sink.added(), 1924u);
    EXPECT_EQ(sink.finishedCalls(), 1);
    EXPECT_EQ(test::textsOf(test::composed(report, 1923), "Memo11").front(), "Página 1924");
}

TEST_F(Preparation, CancelStopsALongPreparation) {
    test::GateSink sink(2);
    BackgroundPreparation job(run.layout(), run.sources(f.q), run.context, &sink);
    sink.waitUntilHeld();
    job.cancel();
    sink.release();
    job.wait();
    const auto report = job.report();
    EXPECT_EQ(report->state(), PreparationState::Cancelled);
    EXPECT_EQ(report->pageCount(), 3u);
    EXPECT_EQ(sink.finishedCalls(), 1);
    EXPECT_FALSE(report->waitForPage(3)); // does not wait for pages that will never come
    EXPECT_EQ(test::textsOf(test::composed(report, 2), "Memo11").front(), "Página 3");
}

TEST_F(Preparation, DestroyingTheJobCancelsAndWaits) {
    test::GateSink sink(0);
    auto job = std::make_unique<BackgroundPreparation>(run.layout(), run.sources(f.q), run.context, &sink);
    const std::shared_ptr<PreparedReport> report = job->report();
    sink.waitUntilHeld();
    // The worker stays at the first page until the destructor has asked it
    // to stop; only a destructor that cancels lets it end early.
    const std::stop_callback letGo(job->stopToken(), [&sink] { sink.release(); });
    job.reset();
    EXPECT_TRUE(report->finished());
    EXPECT_EQ(report->state(), PreparationState::Cancelled);
    EXPECT_EQ(report->pageCount(), 1u);
    EXPECT_EQ(sink.finishedCalls(), 1);
}

TEST_F(Preparation, ErrorsOfTheLayoutComeOnTheCallingThread) {
    Report layout = run.layout();
    setObjectText(layout, "Memo8", "[DBKestros.\"VALOR_X\"]");
    EXPECT_THROW(BackgroundPreparation(layout, run.sources(f.q), run.context), ExpressionError);
}

TEST(PreparationAlias, AnUnregisteredAliasIsReportedWithTheBand) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(1));
    const test::StatementRun run;
    DataSources other;
    other.add("QryReport", MemTableSource::of(f.q));
    try {
        prepareReport(run.layout(), other, run.context);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("MasterData1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("DBKestros"), std::string::npos) << e.what();
    }
}

} // namespace

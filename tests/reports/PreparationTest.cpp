// Preparing on a worker thread: the first page is readable while the rest is
// still being paged, and a long preparation stops when cancelled.
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "reports/model/ReportErrors.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace kestros;
using namespace kestros::reports;

namespace {

// Holds the preparing thread at one page until the test lets it go.
class GateSink final : public PageSink {
public:
    explicit GateSink(std::size_t holdAt) : holdAt_(holdAt) {}

    void pageAdded(const PreparedReport&, std::size_t pageIndex) override {
        std::unique_lock lock(mutex_);
        ++added_;
        if (pageIndex != holdAt_)
            return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void finished(const PreparedReport&) override {
        const std::lock_guard lock(mutex_);
        ++finished_;
    }

    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::size_t added() {
        const std::lock_guard lock(mutex_);
        return added_;
    }
    int finishedCalls() {
        const std::lock_guard lock(mutex_);
        return finished_;
    }

private:
    std::size_t holdAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    std::size_t added_ = 0;
    int finished_ = 0;
};

class Preparation : public ::testing::Test {
protected:
    void SetUp() override { f.load(test::numberedRows(100000)); } // 48 rows, then 52 a page: 1,924 pages

    test::LedgerQueryFixture f;
    test::StatementRun run;
};

TEST_F(Preparation, FirstPageIsThereWhileTheRestIsPaged) {
    GateSink sink(0);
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
    GateSink sink(2);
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
    GateSink sink(0);
    std::shared_ptr<PreparedReport> report;
    {
        BackgroundPreparation job(run.layout(), run.sources(f.q), run.context, &sink);
        report = job.report();
        sink.waitUntilHeld();
        sink.release(); // the destructor asks to stop, then joins
    }
    EXPECT_TRUE(report->finished());
    EXPECT_LE(report->pageCount(), 1924u);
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

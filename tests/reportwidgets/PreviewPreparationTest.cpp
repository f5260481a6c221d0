// A long report in the preview: its first page shows at once, the count grows
// behind it with a progress bar, and Cancel stops it keeping the pages made.
// An engine error reaches the error handler.
#include "PreviewDriver.h"
#include "SyntheticLedger.h"

#include "reports/engine/ReportPreparation.h"
#include "reports/model/ReportErrors.h"
#include "reports/widgets/PageView.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kestros::test {
namespace {

// Holds the preparation when it reaches a page until the test lets it go,
// so the test sees the preview in the middle of a long report; from then on
// each page takes a moment, so the rest cannot be done before a cancel.
class PageGate final : public reports::PageSink {
public:
    explicit PageGate(std::size_t holdAt) : holdAt_(holdAt) {}

    void pageAdded(const reports::PreparedReport&, std::size_t page) override {
        if (page > holdAt_)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (page != holdAt_)
            return;
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void finished(const reports::PreparedReport&) override {}

    bool reached() {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::size_t holdAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};

class PreviewPreparationTest : public PreviewTestBase {
protected:
    PreviewPreparationTest() {
        // Far more rows than the fixture table: 2,000,000 make 38,462 pages.
        session_.bindSource(std::string(reports::kStatementAlias),
                            [] { return std::make_shared<SyntheticLedger>(2000000); });
    }
    ~PreviewPreparationTest() override {
        gate_.open(); // never leave the worker waiting
        window_.reset();
    }
    PageGate gate_{40};
};

TEST_F(PreviewPreparationTest, TheFirstPageShowsWhileTheRestIsPreparedAndCancelKeepsThePagesMade) {
    session_.setPageObserver(&gate_);
    window_ = std::make_unique<reports::PreviewWindow>(session_);
    // The outline's model stays consistent while pages arrive from the worker.
    QAbstractItemModelTester outline(control<QListView>("ListaPaginas").model(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy painted(&window_->view(), &reports::PageView::pagePainted);
    window_->resize(1000, 800);
    window_->startPreparing();
    window_->show();
    ASSERT_TRUE(waitFor([this] { return gate_.reached(); }));
    ASSERT_TRUE(waitFor([&] { return !painted.isEmpty() && window_->pageCount() == 41; }));

    EXPECT_EQ(painted.first().first().toInt(), 0) << "page 1 painted while preparing";
    EXPECT_EQ(window_->report()->state(), reports::PreparationState::Preparing);
    EXPECT_EQ(labelText("LPagina"), "Página 1 de 41...");
    QProgressBar& progress = control<QProgressBar>("BarraProgresso");
    EXPECT_TRUE(progress.isVisible());
    EXPECT_NEAR(progress.value(), 41 * 1000 / 38462, 1);
    // The window answers meanwhile: the user moves to the last page so far.
    click("BtUltima");
    EXPECT_EQ(page(), 40u);

    QPushButton& cancel = control<QPushButton>("BtCancelar");
    ASSERT_TRUE(cancel.isVisible());
    QTest::mouseClick(&cancel, Qt::LeftButton);
    gate_.open();
    ASSERT_TRUE(waitFor([this] { return prepared(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->report()->state(), reports::PreparationState::Cancelled);
    EXPECT_EQ(window_->pageCount(), 41u) << "the pages made stay";
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(labelText("LPagina"), "Página 41 de 41");
    EXPECT_EQ(labelText("LSituacao"), "Preparação cancelada: o relatório ficou com 41 página(s).");
    EXPECT_TRUE(errors_.empty());
}

// Records which report each call of the page observer was about, in order;
// each page takes a moment, so an earlier preparation still running when a
// later one starts shows in the order. Also tells whether two calls ever ran
// at once.
class CallOrder final : public reports::PageSink {
public:
    void pageAdded(const reports::PreparedReport& report, std::size_t) override {
        record(report);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inside_.fetch_sub(1);
    }
    void finished(const reports::PreparedReport& report) override {
        record(report);
        inside_.fetch_sub(1);
    }
    std::vector<const reports::PreparedReport*> order() {
        const std::lock_guard lock(mutex_);
        return order_;
    }
    std::size_t callsFor(const reports::PreparedReport* report) {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(order_.begin(), order_.end(), report));
    }
    bool overlapped() const { return overlapped_; }

private:
    void record(const reports::PreparedReport& report) {
        if (inside_.fetch_add(1) != 0)
            overlapped_ = true;
        const std::lock_guard lock(mutex_);
        order_.push_back(&report);
    }
    std::mutex mutex_;
    std::vector<const reports::PreparedReport*> order_;
    std::atomic<int> inside_{0};
    std::atomic<bool> overlapped_{false};
};

// Preparing again (after a change of the report, say) ends the preparation
// under way before the new one starts: the observer hears of one at a time,
// the earlier to its end first.
TEST_F(PreviewPreparationTest, PreparingAgainEndsTheEarlierPreparationBeforeTheNextStarts) {
    CallOrder calls;
    session_.setPageObserver(&calls);
    window_ = std::make_unique<reports::PreviewWindow>(session_);
    window_->startPreparing();
    const std::shared_ptr<reports::PreparedReport> first = window_->report();
    ASSERT_TRUE(waitFor([&] { return calls.callsFor(first.get()) >= 3; }));
    window_->startPreparing();
    const std::shared_ptr<reports::PreparedReport> second = window_->report();
    ASSERT_NE(first, second);
    ASSERT_TRUE(waitFor([&] { return calls.callsFor(second.get()) >= 3; }));
    window_.reset();

    EXPECT_EQ(first->state(), reports::PreparationState::Cancelled);
    EXPECT_FALSE(calls.overlapped());
    const auto order = calls.order();
    const auto firstOfSecond = std::find(order.begin(), order.end(), second.get());
    EXPECT_EQ(std::find(firstOfSecond, order.end(), first.get()), order.end())
        << "the earlier preparation went on after the next had started";
}

TEST_F(PreviewPreparationTest, ClosingTheWindowInTheMiddleStopsThePreparation) {
    session_.setPageObserver(&gate_);
    open(false);
    ASSERT_TRUE(waitFor([this] { return gate_.reached(); }));
    const std::shared_ptr<reports::PreparedReport> report = window_->report();
    gate_.open();
    window_->close();
    window_.reset();
    EXPECT_TRUE(report->finished());
    EXPECT_LT(report->pageCount(), 38462u);
}

TEST_F(PreviewPreparationTest, AFieldTheDataLacksIsRefusedBeforeAnythingShows) {
    reports::setObjectText(session_.layout(), "Memo7", "[DBKestros.\"NAO_EXISTE\"]");
    try {
        session_.showReport(nullptr);
        FAIL() << "the report was shown";
    } catch (const reports::ExpressionError& e) {
        EXPECT_EQ(e.objectName(), "Memo7");
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PreviewPreparationTest, AFailedPreparationReachesTheErrorHandlerOnce) {
    // A page sink that throws makes the engine end the preparation Failed.
    class Throwing final : public reports::PageSink {
    public:
        void pageAdded(const reports::PreparedReport&, std::size_t page) override {
            if (page == 2)
                throw reports::ReportError("A impressora ficou sem papel.");
        }
        void finished(const reports::PreparedReport&) override {}
    } throwing;
    session_.setPageObserver(&throwing);
    open();
    EXPECT_EQ(window_->report()->state(), reports::PreparationState::Failed);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "A impressora ficou sem papel.");
    EXPECT_EQ(labelText("LSituacao"), "A preparação falhou.");
    EXPECT_EQ(window_->pageCount(), 3u) << "the pages before the failure still show";
    window_.reset();
}

} // namespace
} // namespace kestros::test

// Printing from the preview through Qt's print dialog to a real print
// system: a private scheduler whose default printer is a PDF queue, so the
// printed pages can be read back. Where no private scheduler can run, the
// same printing goes to QPrinter's own PDF output.
#include "ExternalReaders.h"
#include "PreviewDriver.h"
#include "PrivateCups.h"

#include "reports/engine/QtTextMeasurer.h"
#include "reports/widgets/ReportPrinter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

namespace kestros::test {

extern PrivateCups* sharedCups; // made by the test program's main

namespace {

class PrintingTest : public PreviewTestBase {
protected:
    // Runs before each test body, so a skip here keeps the body from running without a scheduler.
    // The queue is added for every test because one of them removes it from the shared scheduler.
    void SetUp() override {
        if (!cups_.available())
            GTEST_SKIP() << "no private print scheduler here (" << cups_.whyNot()
                         << "); QPrinterOutputTest covers printing";
        cups_.addQueue();
    }
    bool taskDone() const { return !window_->task().running(); }

    // Bound while the fixture is constructed, which googletest does after the global environment's
    // SetUp, so the pointer is already set. It is bound even where the scheduler failed to start,
    // and SetUp can then ask it why.
    PrivateCups& cups_ = *sharedCups;
};

// Looks up a widget of Qt's own dialog by object name and type. If either does not match, it
// throws with the name instead of handing the caller a null pointer.
template <typename W> W& inDialog(QDialog& dialog, const char* name) {
    W* w = dialog.findChild<W*>(QString::fromUtf8(name));
    if (!w)
        throw std::runtime_error(std::string("the print dialog has no ") + name);
    return *w;
}

TEST_F(PrintingTest, PrintsAPageRangeAndCopiesOnTheDefaultPrinterThroughThePrintDialog) {
    std::vector<reports::ReportIssue> issued;
    session_.setIssueHook([&issued](const reports::ReportIssue& issue) { issued.push_back(issue); });
    open();
    // The scheduler and its spool serve the whole run, so earlier tests may have left jobs there.
    // Only an id above this one can belong to this print.
    const int before = cups_.lastJobId();
    whenDialogOpens<QPrintDialog>([](QPrintDialog& d) {
        EXPECT_EQ(d.printer()->printerName().toStdString(), PrivateCups::kQueue) << "the default printer";
        // The click lands near the left edge because a radio button reacts only over its indicator
        // and label, which the centre of a stretched widget can miss.
        QTest::mouseClick(&inDialog<QRadioButton>(d, "printRange"), Qt::LeftButton, {}, QPoint(4, 4));
        inDialog<QSpinBox>(d, "from").setValue(2);
        inDialog<QSpinBox>(d, "to").setValue(3);
        inDialog<QSpinBox>(d, "copies").setValue(2);
        d.accept();
    });
    click("BtImprimir");
    // Both conditions are needed: the window's task must have ended, and the job must have reached
    // the spool, before its id can be read.
    ASSERT_TRUE(waitFor([&] { return taskDone() && cups_.lastJobId() > before; }));
    ASSERT_TRUE(errors_.empty()) << errors_.front();

    const auto job = cups_.waitForJob(cups_.lastJobId());
    ASSERT_TRUE(job.has_value()) << "the queue never finished the job";
    EXPECT_EQ(job->copies, 2);
    EXPECT_EQ(pdfPageCount(job->document), 2) << "pages 2 and 3, once: the printer makes the copies";
    const std::string text = pdfText(job->document);
    EXPECT_EQ(text.find("Extrato de Kestros"), std::string::npos) << "page 1 was not asked for";
    EXPECT_NE(text.find(rowHistory(49)), std::string::npos);
    EXPECT_NE(text.find("Página 3"), std::string::npos);
    EXPECT_EQ(pdfPageCount(job->output), 4) << "what the printer made: two copies of two pages";
    ASSERT_EQ(issued.size(), 1u) << "the session hears of the print once it is done";
    EXPECT_TRUE(issued[0].printed);
}

TEST_F(PrintingTest, APrinterThatDoesNotExistReachesTheErrorHandler) {
    session_.setPrinterName("Impressora_Fantasma");
    bool issued = false;
    session_.setIssueHook([&issued](const reports::ReportIssue&) { issued = true; });
    open();
    click("BtImprimir");
    // There is no wait after the click, so the refusal has to reach the handler before the click
    // returns.
    EXPECT_FALSE(issued);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "A impressora Impressora_Fantasma não existe.");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog for a printer that is not there";
}

TEST_F(PrintingTest, NoPrinterInstalledReachesTheErrorHandler) {
    // Undoes what SetUp just did, leaving the scheduler running with no queue.
    cups_.removeQueue();
    open();
    click("BtImprimir");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Nenhuma impressora está instalada.");
}

// The fallback where no scheduler can run, and a check of the page drawing
// that does not depend on one: QPrinter's PDF output, read back.
class QPrinterOutputTest : public PreviewTestBase {};

TEST_F(QPrinterOutputTest, PrintsThePageRangeToAPdf) {
    const auto report = preparedStatement(*table_);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir_ / "impresso.pdf").string()));
    const reports::QtTextMeasurer measurer;
    // Both ends of the range count, so {3, 3} prints one page, which must hold row 120 and the
    // grand total.
    EXPECT_EQ(reports::printReport(*report, printer, {3, 3}, measurer), reports::ExportResult::Written);
    EXPECT_EQ(pdfPageCount(dir_ / "impresso.pdf"), 1);
    const std::string text = pdfText(dir_ / "impresso.pdf");
    EXPECT_NE(text.find("Saldo Geral:"), std::string::npos);
    EXPECT_NE(text.find(rowHistory(120)), std::string::npos);
}

} // namespace
} // namespace kestros::test

// A PDF drawn in parts on several threads and joined: read back by qpdf,
// pdfinfo and pdftotext as one document, the same as drawn on one thread.
#include "ExternalReaders.h"
#include "StatementFixture.h"
#include "support/TempDir.h"

#include "reports/engine/QtTextMeasurer.h"
#include "reports/export/PdfExporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace kestros::test {
namespace {

// A 50-page statement is exported to PDF with one thread and with three, and the two files must
// read the same. The one-thread file is the reference for the text, while qpdf checks the
// structure and the outline of the joined one. RecordedProgress is handed to the export and keeps
// what each call told it, so a test can check the order and the calling thread, or stop the export
// midway. The second test stops it and looks for files left behind.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// What the export told, and from where.
class RecordedProgress final : public reports::ExportProgress {
public:
    // Zero means never stop.
    explicit RecordedProgress(std::size_t stopAt = 0) : stopAt_(stopAt) {}
    // The three lists grow together, so index i is the same call in each. Nothing locks them: they
    // rely on the calls coming from one thread, which the first test checks.
    bool pageWritten(std::size_t done, std::size_t total) override {
        threads.push_back(std::this_thread::get_id());
        counts.push_back(done);
        totals.push_back(total);
        // With stopAt 10 the answer is true up to 9 and false from 10 on, which asks the export to
        // cancel.
        return stopAt_ == 0 || done < stopAt_;
    }
    std::vector<std::thread::id> threads;
    std::vector<std::size_t> counts;
    std::vector<std::size_t> totals;

private:
    std::size_t stopAt_;
};

// 2,560 rows: 50 pages, enough for three parts.
class PdfOnThreads : public ::testing::Test {
protected:
    // The report is prepared from *table_, so table_ must stay declared above report_: members are
    // initialised in the order of their declaration, not of this list.
    PdfOnThreads() : table_(statementRows(2560)), report_(preparedStatement(*table_)) {}

    reports::ExportOptions options(const char* name, unsigned threads) const {
        reports::ExportOptions o;
        o.fileName = q(dir_ / name);
        o.title = QStringLiteral("Extrato");
        o.threads = threads;
        return o;
    }

    TempDir dir_;
    std::unique_ptr<MemTable> table_;
    std::shared_ptr<reports::PreparedReport> report_;
    reports::QtTextMeasurer measurer_;
    reports::PdfExporter pdf_;
};

TEST_F(PdfOnThreads, ReadsBackAsOneDocumentWithTheTextAndOutlineOfOneThread) {
    const std::size_t pages = report_->pageCount();
    // The numbers below rest on this count, so a change in the fixture's layout stops the test
    // here.
    ASSERT_EQ(pages, 50u);
    ASSERT_EQ(pdf_.write(*report_, options("um.pdf", 1), measurer_), reports::ExportResult::Written);
    RecordedProgress progress;
    ASSERT_EQ(pdf_.write(*report_, options("tres.pdf", 3), measurer_, &progress), reports::ExportResult::Written);
    const std::filesystem::path joined = dir_ / "tres.pdf";

    const ProgramRun check = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), q(joined)});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
    EXPECT_EQ(pdfPageCount(joined), 50);

    const std::string text = pdfText(joined);
    EXPECT_EQ(text, pdfText(dir_ / "um.pdf"));
    std::size_t at = 0;
    // Each search starts where the last one matched, so parts joined in the wrong order would
    // fail. The spreadsheet tests show page 2 holding rows 49 to 100, so 48 and 49, and 100 and
    // 101, lie on either side of a page break.
    for (int n : {1, 48, 49, 100, 101, 900, 1800, 2560}) {
        const std::size_t found = text.find(rowHistory(n), at);
        ASSERT_NE(found, std::string::npos) << "row " << n << " in order";
        at = found;
    }
    EXPECT_NE(text.find("Página 50"), std::string::npos);

    const ProgramRun json =
        runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), q(joined)});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const QJsonArray outline = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))[u"outlines"].toArray();
    // Output that is not valid JSON gives an empty array, which stops here before the loop indexes
    // it.
    ASSERT_EQ(outline.size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(outline[i][u"title"].toString(), QStringLiteral("Página %1").arg(i + 1));
        // Entry 0 must lead to page 1 and entry 49 to page 50 of the whole document. A part that
        // still counted from its own first page would fail here.
        EXPECT_EQ(outline[i][u"destpageposfrom1"].toInt(), i + 1);
    }

    // The progress heard every page, in order, and only from the caller's thread.
    ASSERT_FALSE(progress.counts.empty());
    EXPECT_EQ(progress.counts.back(), pages);
    EXPECT_TRUE(std::is_sorted(progress.counts.begin(), progress.counts.end()));
    for (std::size_t i = 0; i < progress.threads.size(); ++i) {
        EXPECT_EQ(progress.threads[i], std::this_thread::get_id());
        EXPECT_EQ(progress.totals[i], pages);
    }
}

TEST_F(PdfOnThreads, CancelledWhileThePartsAreDrawnLeavesNoFileBehind) {
    // The parts go to the temporary folder, a private one here.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so hadTmp is
    // kept apart to restore the right state.
    const QByteArray tmp = qgetenv("TMPDIR");
    const std::filesystem::path scratch = dir_ / "tmp";
    std::filesystem::create_directory(scratch);
    qputenv("TMPDIR", QByteArray::fromStdString(scratch.string()));
    RecordedProgress stop(10);
    // The result is kept and checked only after TMPDIR is restored. The variable belongs to the
    // whole process, and an ASSERT here would return with it still pointing at this test's folder.
    const reports::ExportResult result = pdf_.write(*report_, options("parado.pdf", 3), measurer_, &stop);
    if (hadTmp)
        qputenv("TMPDIR", tmp);
    else
        qunsetenv("TMPDIR");

    EXPECT_EQ(result, reports::ExportResult::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "parado.pdf"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "the parts are gone too";
    // A last count below 50 shows that the export stopped midway rather than cancelling once all
    // was done.
    EXPECT_LT(stop.counts.back(), report_->pageCount());
}

} // namespace
} // namespace kestros::test

// The statement exported to PDF and to text, read back by real readers:
// pdftotext, pdfinfo and pdffonts for the PDF, a UTF-8 decoder for the text.
#include "GateSink.h"
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "reports/export/PdfExporter.h"
#include "reports/export/TextExporter.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <thread>

using namespace kestros;
using namespace kestros::reports;

namespace {

// A failed start, a run of over a minute, a crash and a non-zero exit code all throw, so a test
// never checks the output of a failed tool.
std::string runTool(const char* program, const QStringList& args) {
    QProcess p;
    p.start(QString::fromLatin1(program), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(std::string(program) + " failed: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput().toStdString();
}

// A file that cannot be opened reads as empty, which then fails the checks for expected text.
std::string fileText(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// Skips the six characters of "Pages:" and lets stoi pass over the blanks, so "Pages:   3" gives
// 3. Without that line the result is -1, which no expected count equals.
int pdfPages(const std::string& info) {
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

class StopAfter final : public ExportProgress {
public:
    explicit StopAfter(std::size_t pages) : pages_(pages) {}
    // True means go on. With a limit of 1 the first call compares 1 < 1 and stops the export right
    // after its first page. The object keeps no count of its own, so one can serve several
    // exports.
    bool pageWritten(std::size_t done, std::size_t) override { return done < pages_; }

private:
    std::size_t pages_;
};

// Holds the exporting thread after its first page until the test lets it go.
class HoldAfterFirstPage final : public ExportProgress {
public:
    bool pageWritten(std::size_t done, std::size_t) override {
        // Only the first page waits; the later ones pass without touching the gate.
        if (done == 1)
            gate.holdHere();
        return true;
    }
    test::Gate gate;
};

// Each test gets its own folder, ledger and prepared report. The 120 rows fill three pages, and
// the page ranges, form feed counts and "Página 3" checks below depend on that.
class Export : public ::testing::Test {
protected:
    void SetUp() override {
        f.load(test::numberedRows(120));
        report = test::StatementRun{}.prepare(f.q);
        // A fatal failure in SetUp keeps the test body from running on a report of another length.
        ASSERT_EQ(report->pageCount(), 3u);
    }
    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    ExportOptions options(const char* name) const {
        ExportOptions o;
        o.fileName = path(name);
        o.title = QStringLiteral("Extrato de Kestros");
        return o;
    }

    test::TempDir dir;
    test::LedgerQueryFixture f;
    std::shared_ptr<PreparedReport> report;
    QtTextMeasurer measurer;
};

TEST_F(Export, PdfHasSearchableTextInEmbeddedFonts) {
    ASSERT_EQ(PdfExporter().write(*report, options("extrato.pdf"), measurer), ExportResult::Written);
    const QString pdf = path("extrato.pdf");
    const std::string info = runTool("pdfinfo", {pdf});
    EXPECT_EQ(pdfPages(info), 3) << info;
    EXPECT_TRUE(contains(info, "595 x 842 pts (A4)")) << info;
    EXPECT_TRUE(contains(info, "Extrato de Kestros")) << info;

    const std::string text = runTool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The blank after "LANÇAMENTO 1 " keeps 10, 100 or 120 from matching in its place.
    for (const char* s : {"Extrato de Kestros", "Período: 01/03/2024 até 31/03/2024 - Representante: TODOS", "Histórico",
                          "Carreg.", "LANÇAMENTO 1 ", "LANÇAMENTO 120", "Página 1", "Página 3",
                          "15.300,00 / -2.150,75 / 1.200,00", "Saldo Geral:", "15/03/2024 14:05:09", "1.249,50"})
        EXPECT_TRUE(contains(text, s)) << s;
    // pdftotext ends every page with a form feed, the last included, hence three for three pages;
    // the text exporter only puts them between pages.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);

    const std::string fonts = runTool("pdffonts", {pdf});
    EXPECT_TRUE(contains(fonts, "Liberation")) << fonts;
    // Below two heading lines, one font a line; its "emb" column is the fifth from the end.
    std::istringstream in(fonts);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    int embedded = 0;
    while (std::getline(in, line)) {
        // Counting from the end avoids the type column, which can hold a blank as in "CID
        // TrueType". The last five words are emb, sub, uni and the two numbers of the object ID.
        std::istringstream words(line);
        std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
        ASSERT_GE(columns.size(), 5u) << line;
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "not embedded: " << line;
        ++embedded;
    }
    EXPECT_EQ(embedded, 2); // regular and bold
}

TEST_F(Export, PdfOfAPageRange) {
    ExportOptions o = options("paginas.pdf");
    // Both ends are included and pages count from 1, so 2 to 3 gives two pages.
    o.pages = PageRange{2, 3};
    PdfExporter().write(*report, o, measurer);
    EXPECT_EQ(pdfPages(runTool("pdfinfo", {o.fileName})), 2);
    const std::string text = runTool("pdftotext", {o.fileName, QStringLiteral("-")});
    // The heading is printed on page 1 only, so its absence shows that this page was left out. The
    // document title does not disturb this, as pdftotext prints page text and no metadata.
    EXPECT_FALSE(contains(text, "Extrato de Kestros"));
    EXPECT_TRUE(contains(text, "Página 2"));
}

TEST_F(Export, LandscapePaperStaysLandscape) {
    // The paper is changed on the layout before preparing, so the pages are laid out for it.
    // Letter is 612 x 792 points upright, and pdfinfo must show the sides swapped.
    Report layout = test::StatementRun{}.layout();
    layout.page.setPaper(PaperSize::Letter);
    layout.page.orientation = Orientation::Landscape;
    const auto wide = prepareReport(layout, test::StatementRun{}.sources(f.q), test::StatementRun{}.context);
    PdfExporter().write(*wide, options("deitado.pdf"), measurer);
    const std::string info = runTool("pdfinfo", {path("deitado.pdf")});
    EXPECT_TRUE(contains(info, "792 x 612 pts")) << info;
}

TEST_F(Export, TextIsLaidOutLikeThePages) {
    ASSERT_EQ(TextExporter().write(*report, options("extrato.txt"), measurer), ExportResult::Written);
    const std::string bytes = fileText(dir / "extrato.txt");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(QByteArray::fromStdString(bytes));
    EXPECT_FALSE(utf8.hasError());
    // Two form feeds separate three pages; none follows the last.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF"); // no byte order mark

    std::vector<std::string> lines;
    // Keeps what stands before the first form feed, which is page 1, so the line positions below
    // belong to one page.
    std::istringstream in(bytes.substr(0, bytes.find('\f')));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Gives an iterator rather than the text, so that the distance between two lines can be
    // measured.
    const auto lineWith = [&](const std::string& s) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return contains(l, s); });
    };
    const auto title = lineWith("Extrato de Kestros");
    ASSERT_NE(title, lines.end());
    EXPECT_GT(title->find("Extrato"), 40u); // centred on a line of about 110 columns
    const auto header = lineWith("Histórico");
    ASSERT_NE(header, lines.end());
    EXPECT_TRUE(contains(*header, "Data") && contains(*header, "Carreg.") && contains(*header, "Valor"));
    // Right-aligned numbers end in one column; each row keeps its fields in order.
    const auto first = lineWith("LANÇAMENTO 1 ");
    const auto fourth = lineWith("LANÇAMENTO 4 ");
    ASSERT_NE(first, lines.end());
    ASSERT_NE(fourth, lines.end());
    // Rows 1 and 4 are three lines apart, so each row takes exactly one line.
    EXPECT_EQ(fourth - first, 3);
    EXPECT_LT(first->find("01/03/2024"), first->find("LANÇAMENTO 1"));
    EXPECT_LT(first->find("1001"), first->find("10,50"));
    // The leading blank shows that the figure is whole: "10,75" would also end in "0,75".
    EXPECT_TRUE(first->ends_with(" 0,75"));
    EXPECT_TRUE(fourth->ends_with(" -3,75"));
    // Compared as QString because accented letters take two bytes in UTF-8, and the columns line
    // up by characters, not bytes.
    EXPECT_EQ(QString::fromStdString(*first).size(), QString::fromStdString(*fourth).size());
    EXPECT_TRUE(contains(bytes, "Página 3"));
    EXPECT_TRUE(contains(bytes, "Venda/Saldo Período/Kestro:"));
}

TEST_F(Export, CancelledExportLeavesNoFile) {
    // Stops after one of three pages, when an export is under way but not complete; neither
    // exporter may leave a partial file behind.
    StopAfter stop(1);
    EXPECT_EQ(PdfExporter().write(*report, options("parado.pdf"), measurer, &stop), ExportResult::Cancelled);
    EXPECT_EQ(TextExporter().write(*report, options("parado.txt"), measurer, &stop), ExportResult::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "parado.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "parado.txt"));
}

// The ledger is loaded again (fewer rows, another order) and then closed
// while the export is between pages: the file still holds every row the
// pages were prepared from.
TEST_F(Export, TheLedgerLoadedAgainMidwayLeavesTheExportItsRows) {
    HoldAfterFirstPage hold;
    // Starts as Cancelled, so the check after the join can only pass if the worker stored Written.
    ExportResult result = ExportResult::Cancelled;
    std::thread worker([&] {
        const QtTextMeasurer own; // as the preview's worker makes its own
        result = TextExporter().write(*report, options("recarregado.txt"), own, &hold);
    });
    // The ledger may change only once the worker is held after page 1; without this wait the
    // reload could come before the export began or after it ended.
    hold.gate.waitUntilHeld();
    f.load(test::numberedRows(3));
    f.q.setIndexFieldNames("VALOR");
    f.q.close();
    hold.gate.release();
    // The join comes before the result and the file are read. It also comes before any ASSERT,
    // since leaving the test with a joinable thread would end the program.
    worker.join();

    ASSERT_EQ(result, ExportResult::Written);
    const std::string bytes = fileText(dir / "recarregado.txt");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
    // The reloaded ledger has three rows, so 60, 119 and 120 can only come from the rows the
    // report was prepared with.
    for (const int n : {1, 60, 119, 120})
        EXPECT_TRUE(contains(bytes, "LANÇAMENTO " + std::to_string(n) + " ")) << n;
    // The original order must hold too, not the VALOR order set during the export.
    EXPECT_LT(bytes.find("LANÇAMENTO 119 "), bytes.find("LANÇAMENTO 120 "));
    EXPECT_TRUE(contains(bytes, "Página 3"));
}

TEST_F(Export, RefusesWhatItCannotWrite) {
    ExportOptions nowhere = options("x.pdf");
    // The folder does not exist, so the file cannot be created.
    nowhere.fileName = QStringLiteral("/nonexistent/pasta/x.pdf");
    EXPECT_THROW(PdfExporter().write(*report, nowhere, measurer), ExportError);
    ExportOptions outside = options("y.txt");
    // The range starts at page 4 of a report with three.
    outside.pages = PageRange{4, 0};
    EXPECT_THROW(TextExporter().write(*report, outside, measurer), ExportError);
}

TEST_F(Export, RefusesAReportThatDidNotComplete) {
    // Holds the preparation at page index 1, its second page. Declared before the job, the sink is
    // destroyed after it.
    test::GateSink sink(1);
    const test::StatementRun run;
    BackgroundPreparation job(run.layout(), run.sources(f.q), run.context, &sink);
    sink.waitUntilHeld();
    // Cancelling while the worker is held makes sure the job cannot complete first. The release
    // must follow, or wait() would block on a thread still at the gate.
    job.cancel();
    sink.release();
    job.wait();
    ASSERT_EQ(job.report()->state(), PreparationState::Cancelled);
    EXPECT_THROW(TextExporter().write(*job.report(), options("z.txt"), measurer), ExportError);
    // A frozen copy is refused just as an export is.
    EXPECT_THROW(job.report()->freeze(), ReportError);
}

TEST(Exporters, AreListedOnceEach) {
    const auto all = makeExporters();
    std::vector<ExportFormat> formats;
    for (const auto& e : all)
        formats.push_back(e->format());
    EXPECT_NE(std::find(formats.begin(), formats.end(), ExportFormat::Pdf), formats.end());
    EXPECT_NE(std::find(formats.begin(), formats.end(), ExportFormat::Text), formats.end());
    // Sorting puts equal formats side by side, so adjacent_find reaching the end proves that no
    // format is listed twice.
    std::sort(formats.begin(), formats.end());
    EXPECT_EQ(std::adjacent_find(formats.begin(), formats.end()), formats.end());
}

} // namespace

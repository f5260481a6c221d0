// Amounts far wider than their boxes, in the statement and the list report,
// exported to PDF and placed by pdftotext: every figure is printed whole and
// inside its box, drawn smaller or in a widened box rather than cut.
#include "ExternalReaders.h"
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "ledger/GridColumns.h"
#include "reports/export/PdfExporter.h"
#include "reports/list/ListReport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kestros;
using namespace kestros::reports;

namespace {

constexpr double kPointsPerUnit = 0.75;
constexpr double kNull = NAN;
constexpr const char* kLongHistory =
    "ACERTO DE COMISSÕES DE MARÇO COM DESCONTO DE FRETES, DEVOLUÇÕES, AVARIAS E ADIANTAMENTOS FEITOS EM "
    "FEVEREIRO, CONFORME PLANILHA ENVIADA PELO ESCRITÓRIO";

// The largest amount posting takes, one the database once took from a box of
// twenty digits, the amount a user found cut, and an ordinary one.
TableData hugeRows() {
    return test::statementRows({
        {DateTime::fromDate(2024, 3, 1), "MAIOR LANÇAMENTO", 1, 9999999999999.99, -9999999999999.99},
        {DateTime::fromDate(2024, 3, 2), "ESTOURO", 2, kNull, -12345678901234567890.0},
        {DateTime::fromDate(2024, 3, 3), "DÍVIDA", 3, 1.5, -99999999999.99},
        {DateTime::fromDate(2024, 3, 4), "COMUM", 4, 10, 150},
        {DateTime::fromDate(2024, 3, 5), kLongHistory, 5, kNull, 1},
    });
}

struct Amount {
    std::string text;
    QRectF box;        // in units, on the page
    double fontScale;
    double designedWidth;
};

// The figures the named objects print on the first page, as composed.
std::vector<Amount> amountsOf(const std::shared_ptr<PreparedReport>& report, const std::vector<std::string>& objects) {
    const test::ComposedPage page = test::composed(report, 0);
    std::vector<Amount> amounts;
    for (const PlacedText& t : page.items.texts)
        for (const std::string& name : objects)
            if (page.nameOf(t) == name && !t.text.isEmpty())
                amounts.push_back({t.text.toStdString(), t.box, t.fontScale,
                                   report->object(t.bandTemplate, t.ref.object).box.width});
    return amounts;
}

void expectEveryAmountWholeInsideItsBox(const std::vector<Amount>& amounts, const std::filesystem::path& pdf) {
    const std::vector<test::PdfWord> words = test::pdfWords(pdf);
    ASSERT_GE(amounts.size(), 4u);
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.text);
        const test::PdfWord* word = nullptr;
        for (const test::PdfWord& w : words)
            if (w.page == 1 && w.text == a.text)
                word = &w;
        ASSERT_NE(word, nullptr) << "the figure is one whole word in the text layer";
        constexpr double slack = 0.25; // points
        EXPECT_GE(word->xMin, a.box.left() * kPointsPerUnit - slack);
        EXPECT_LE(word->xMax, a.box.right() * kPointsPerUnit + slack);
        EXPECT_GE(word->yMin, a.box.top() * kPointsPerUnit - slack);
        EXPECT_LE(word->yMax, a.box.bottom() * kPointsPerUnit + slack);
    }
}

void writePdf(const PreparedReport& report, const std::filesystem::path& file) {
    ExportOptions o;
    o.fileName = QString::fromStdString(file.string());
    o.title = QStringLiteral("Extrato de Kestros");
    ASSERT_EQ(PdfExporter().write(report, o, QtTextMeasurer()), ExportResult::Written);
}

TEST(HugeAmounts, TheStatementPrintsEachWholeInsideItsBox) {
    test::LedgerQueryFixture f;
    f.load(hugeRows());
    const auto report = test::StatementRun{}.prepare(f.q);
    const std::vector<Amount> amounts = amountsOf(report, {"Memo8", "Memo16"});
    test::TempDir dir;
    writePdf(*report, dir / "extrato.pdf");
    expectEveryAmountWholeInsideItsBox(amounts, dir / "extrato.pdf");

    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.text);
        if (a.text == "150,00" || a.text == "10,00" || a.text == "1,50" || a.text == "1,00") {
            EXPECT_EQ(a.fontScale, 1.0) << "what fits keeps its size";
        } else {
            EXPECT_LT(a.fontScale, 1.0);
            EXPECT_GE(a.fontScale, 0.55);
        }
        if (a.text.rfind("-12.345.678.901.234", 0) == 0)
            EXPECT_GT(a.box.width(), a.designedWidth) << "too wide even when small: the box grows";
        else
            EXPECT_DOUBLE_EQ(a.box.width(), a.designedWidth);
    }
    const auto printed = [&amounts](const std::string& text) {
        return std::any_of(amounts.begin(), amounts.end(), [&](const Amount& a) { return a.text == text; });
    };
    // A text that does not show whole even when small ends in a visible mark,
    // the same on paper and in the text layer.
    const test::ComposedPage page = test::composed(report, 0);
    const std::vector<std::string> histories = page.texts("Memo7");
    ASSERT_EQ(histories.size(), 5u);
    EXPECT_EQ(histories[3], "COMUM");
    const std::string& cut = histories[4];
    EXPECT_LT(cut.size(), std::string(kLongHistory).size());
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026") << cut;
    EXPECT_EQ(std::string(kLongHistory).rfind(cut.substr(0, cut.size() - 3), 0), 0u) << cut;
    EXPECT_NE(test::pdfText(dir / "extrato.pdf").find(cut), std::string::npos) << cut;
    EXPECT_TRUE(printed("-9.999.999.999.999,99"));
    EXPECT_TRUE(printed("-99.999.999.999,99"));
}

TEST(HugeAmounts, TheListReportPrintsEachWholeInsideItsBox) {
    test::LedgerQueryFixture f;
    f.load(hugeRows());
    const Report layout = listReportLayout({"Kestros", "Período: 01/03/2024", ledgerGridColumns(), "", false}, f.q);
    DataSources sources;
    sources.add("QryReport", MemTableSource::of(f.q));
    const auto report = prepareReport(layout, sources, test::StatementRun{}.context);
    const std::vector<Amount> amounts = amountsOf(report, {"VALOR", "VENDA"});
    test::TempDir dir;
    writePdf(*report, dir / "lista.pdf");
    expectEveryAmountWholeInsideItsBox(amounts, dir / "lista.pdf");
}

} // namespace

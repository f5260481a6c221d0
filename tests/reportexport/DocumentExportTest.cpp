// The exports that keep the printed layout, opened by a real reader: RTF and
// HTML through LibreOffice (turned into PDF, whose words pdftotext places).
#include "ExportTestBase.h"

#include "reports/model/Units.h"

#include <algorithm>

namespace kestros::test {
namespace {

using reports::ExportFormat;

constexpr double kPointsPerUnit = 0.75;
const double kMargin = reports::mmToUnits(10);

std::vector<PdfWord> wordsOnPage(const std::vector<PdfWord>& all, int page) {
    std::vector<PdfWord> words;
    std::copy_if(all.begin(), all.end(), std::back_inserter(words), [&](const PdfWord& w) { return w.page == page; });
    return words;
}

const PdfWord* find(const std::vector<PdfWord>& words, const std::string& text, int page = 0) {
    for (const PdfWord& w : words)
        if (w.text == text && (page == 0 || w.page == page))
            return &w;
    return nullptr;
}

// "12,25" and "-24,50": the values of a row as the statement prints them.
std::string valueText(int n) {
    const long cents = std::lround(std::abs(rowValue(n)) * 100);
    return std::string(rowValue(n) < 0 ? "-" : "") + std::to_string(cents / 100) + "," +
           (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
}

class DocumentExportTest : public ExportTestBase {};

TEST_F(DocumentExportTest, RtfOpensInAWordProcessorWithTheTextWhereItPrints) {
    const auto rtf = write(ExportFormat::Rtf, "extrato.rtf");
    const auto pdf = libreOfficeConvert(dir_.path(), {rtf}, QStringLiteral("pdf")) / "extrato.pdf";

    EXPECT_EQ(pdfPageCount(pdf), 3);
    const std::vector<PdfWord> words = pdfWords(pdf);
    ASSERT_NE(find(words, "Extrato", 1), nullptr);
    EXPECT_EQ(find(words, "Extrato", 2), nullptr) << "the title prints once";
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto onPage = wordsOnPage(words, page);
        const PdfWord* history = find(onPage, "Histórico");
        ASSERT_NE(history, nullptr) << "the page header on every page";
        // The header object stands 68.71 units into the band, its text 2 in.
        EXPECT_NEAR(history->xMin, (kMargin + 68.71 + 2) * kPointsPerUnit, 3);
        EXPECT_NE(find(onPage, "Página"), nullptr);
    }
    // Row 1 is the first row under the header on page 1; its value is set
    // against the right edge of the band.
    const PdfWord* firstValue = find(words, valueText(1), 1);
    ASSERT_NE(firstValue, nullptr);
    EXPECT_NEAR(firstValue->xMax, (kMargin + 718.11 - 2) * kPointsPerUnit, 4);
    const PdfWord* header = find(words, "Valor", 1);
    ASSERT_NE(header, nullptr);
    EXPECT_GT(firstValue->yMin, header->yMax - 1) << "row 1 below the header";
    EXPECT_LT(firstValue->yMin - header->yMin, 40) << "row 1 just below the header";
    // Every row's text is there, on the page it prints on.
    for (int n = 1; n <= kRows; ++n) {
        const int page = n <= 48 ? 1 : n <= 100 ? 2 : 3;
        EXPECT_NE(find(words, std::to_string(1000 + n), page), nullptr) << "batch of row " << n;
    }
    EXPECT_NE(find(words, "Geral:", 3), nullptr) << "the summary after the last row";
}

TEST_F(DocumentExportTest, HtmlIsOneSelfContainedFileAPageBlockEachWithEveryText) {
    const auto html = write(ExportFormat::Html, "extrato.html");
    const std::string source = fileText(html);
    // Self-contained: nothing to fetch.
    EXPECT_EQ(source.find("src="), std::string::npos);
    EXPECT_EQ(source.find("href="), std::string::npos);
    EXPECT_EQ(source.find("@import"), std::string::npos);
    // A4 is 793.7 CSS pixels wide.
    EXPECT_NE(source.find("class=\"page\" id=\"p3\" style=\"width:793.7px;height:1122.52px\""), std::string::npos);

    const auto pdf = libreOfficeConvert(dir_.path(), {html}, QStringLiteral("pdf:writer_pdf_Export"),
                                        QStringLiteral("HTML (StarWriter)")) /
                     "extrato.pdf";
    const std::string text = pdfText(pdf, false);
    for (const char* expected : {"Extrato de Kestros", "Período: 01/03/2024 até 31/03/2024 - Representante: TODOS",
                                 "Histórico", "Carreg.", "Venda/Saldo Período/Kestro:", "Saldo Geral:", "9.876,54",
                                 "Página 1", "Página 3"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    std::size_t at = 0;
    for (int n = 1; n <= kRows; ++n) {
        const std::size_t found = text.find(rowHistory(n) + "\n", at);
        ASSERT_NE(found, std::string::npos) << "row " << n << " in order";
        at = found;
    }
}

} // namespace
} // namespace kestros::test

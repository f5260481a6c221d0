// The two spreadsheet exports, read back by a real reader: the xlsx by
// openpyxl, the 2003 XML through LibreOffice (saved again as xlsx, then read
// by openpyxl). Both must give the same flat table with typed cells.
#include "ExportTestBase.h"

#include "reports/engine/ReportPreparation.h"
#include "reports/export/FlatTable.h"
#include "reports/export/XlsxExporter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kestros::test {
namespace {

using reports::ExportFormat;

// The statement is exported as xlsx and as XML, read back as lists of cells, and compared with the
// values the fixture's rows were made from. expectStatementTable does this for both formats, for a
// page range and for each sheet of a split export: it takes the first and last fixture row and
// works out where each must stand. The XML goes through LibreOffice first, once to xlsx for its
// cells and once to PDF for its column widths. The last tests check the column titles and the
// format codes without writing a file.
std::string lower(std::string s) {
    // std::tolower takes no negative values other than EOF, and the bytes of accented letters are
    // negative where char is signed, hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string isoDay(int n) { return rowDate(n).isoDate() + "T00:00:00"; }

// What both spreadsheets hold for the rows [first, last] of the fixture.
void expectStatementTable(const std::vector<SheetCell>& cells, int first, int last, bool withSummary) {
    const std::vector<std::string> titles{"Data", "Histórico", "Carreg.", "Venda", "Valor"};
    for (int c = 1; c <= 5; ++c) {
        const SheetCell* title = cellAt(cells, 1, c);
        ASSERT_NE(title, nullptr) << "title of column " << c;
        EXPECT_EQ(title->type, 's');
        EXPECT_EQ(title->value, titles[static_cast<std::size_t>(c - 1)]);
    }
    for (int n = first; n <= last; ++n) {
        // Row 1 holds the titles, so the first fixture row stands in row 2: with rows 49 to 100,
        // row 49 is in sheet row 2 and row 100 in sheet row 53.
        const int row = 2 + n - first;
        SCOPED_TRACE("fixture row " + std::to_string(n));
        const SheetCell* date = cellAt(cells, row, 1);
        const SheetCell* history = cellAt(cells, row, 2);
        const SheetCell* batch = cellAt(cells, row, 3);
        const SheetCell* sale = cellAt(cells, row, 4);
        const SheetCell* value = cellAt(cells, row, 5);
        // All five cells are used through their pointers below, so a missing one ends the check
        // here.
        ASSERT_TRUE(date && history && batch && sale && value);
        EXPECT_EQ(date->type, 'd');
        EXPECT_EQ(date->value, isoDay(n));
        EXPECT_EQ(history->type, 's');
        EXPECT_EQ(history->value, rowHistory(n));
        EXPECT_EQ(batch->type, 'n');
        EXPECT_DOUBLE_EQ(std::stod(batch->value), 1000 + n);
        EXPECT_EQ(sale->type, 'n');
        EXPECT_DOUBLE_EQ(std::stod(sale->value), rowSale(n));
        EXPECT_EQ(lower(sale->format), "#,##0.00");
        EXPECT_EQ(value->type, 'n');
        EXPECT_DOUBLE_EQ(std::stod(value->value), rowValue(n));
        EXPECT_EQ(lower(value->format), "#,##0.00");
    }
    // Page headers and footers are not repeated, nor the title.
    for (const SheetCell& c : cells) {
        // "Histórico" is right in row 1, as a column title, and wrong anywhere below it.
        EXPECT_FALSE(c.row > 1 && c.value == "Histórico") << "a repeated header at row " << c.row;
        EXPECT_EQ(c.value.find("Página"), std::string::npos) << "a page footer at row " << c.row;
        EXPECT_EQ(c.value.find("Extrato de Kestros"), std::string::npos);
    }
    // There is a highest row to find, because an empty list has already failed at the titles.
    const int lastRow = std::max_element(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
                            return a.row < b.row;
                        })->row;
    if (!withSummary) {
        // With no summary the last data row ends the sheet: rows 49 to 100 give 1 + 100 - 49 + 1 =
        // 53.
        EXPECT_EQ(lastRow, 1 + last - first + 1);
        return;
    }
    // A blank row, then the summary's two lines, label and caption side by side.
    const int summary = 2 + last - first + 2;
    EXPECT_EQ(lastRow, summary + 1);
    const reports::StatementTexts texts = fixtureTexts();
    const std::vector<std::pair<int, std::string>> expected{
        {summary, "Venda/Saldo Período/Kestro:"}, {summary, texts.periodBalances},
        {summary + 1, "Saldo Geral:"}, {summary + 1, texts.generalBalance}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The expected texts come in pairs, so an even i is the label in column 1 and an odd i the
        // caption in column 2.
        const SheetCell* c = cellAt(cells, expected[i].first, static_cast<int>(i % 2) + 1);
        ASSERT_NE(c, nullptr) << expected[i].second;
        EXPECT_EQ(c->type, 's');
        EXPECT_EQ(c->value, expected[i].second);
    }
}

class SpreadsheetExportTest : public ExportTestBase {};

TEST_F(SpreadsheetExportTest, XlsxIsOneFlatTableWithNumbersAndDatesTyped) {
    const auto file = write(ExportFormat::Spreadsheet, "extrato.xlsx");
    expectStatementTable(xlsxCells(file), 1, kRows, true);
}

TEST_F(SpreadsheetExportTest, XlsxOfAPageRangeHoldsOnlyItsRows) {
    reports::ExportOptions options;
    options.pages = {2, 2};
    const auto file = write(ExportFormat::Spreadsheet, "pagina2.xlsx", options);
    // Page 2 holds rows 49 to 100 and not the end of the report, so no summary is expected.
    expectStatementTable(xlsxCells(file), 49, 100, false);
}

// What an export noted for the user.
class NotedProgress final : public reports::ExportProgress {
public:
    // Answers true so that the export runs to its end; only the notes matter here.
    bool pageWritten(std::size_t, std::size_t) override { return true; }
    void note(const std::string& message) override { notes.push_back(message); }
    std::vector<std::string> notes;
};

// Sheets of 50 rows here, of 1,048,576 in use: rows past a full sheet go on
// to the next, under the titles again, and the export says where.
TEST_F(SpreadsheetExportTest, RowsPastWhatASheetHoldsGoOnToFurtherSheets) {
    const std::filesystem::path file = dir_ / "folhas.xlsx";
    reports::ExportOptions options;
    options.fileName = QString::fromStdString(file.string());
    options.title = QStringLiteral("Extrato");
    NotedProgress progress;
    // The limit of 50 counts the title row, so a sheet takes 49 data rows: 1 to 49, 50 to 98, and
    // the rest from 99. Only the last sheet has the summary under its rows.
    ASSERT_EQ(reports::XlsxExporter(50).write(*report_, options, measurer_, &progress), reports::ExportResult::Written);

    EXPECT_EQ(xlsxSheetNames(file), (std::vector<std::string>{"Extrato", "Extrato (2)", "Extrato (3)"}));
    expectStatementTable(xlsxCells(file, "Extrato"), 1, 49, false);
    expectStatementTable(xlsxCells(file, "Extrato (2)"), 50, 98, false);
    expectStatementTable(xlsxCells(file, "Extrato (3)"), 99, kRows, true);
    EXPECT_EQ(progress.notes, (std::vector<std::string>{"O relatório tem mais linhas do que cabem numa planilha (50) e "
                                                        "continua nas planilhas \"Extrato (2)\" e \"Extrato (3)\"."}));

    // A title as long as a sheet's name may be is cut to leave room for the number.
    options.title = QStringLiteral("Extrato de Kestros do período inteiro");
    ASSERT_EQ(reports::XlsxExporter(100).write(*report_, options, measurer_), reports::ExportResult::Written);
    EXPECT_EQ(xlsxSheetNames(file),
              (std::vector<std::string>{"Extrato de Kestros do período i", "Extrato de Kestros do perío (2)"}));
}

TEST_F(SpreadsheetExportTest, XmlSpreadsheetOpensInASpreadsheetProgramAsTheSameTable) {
    const auto file = write(ExportFormat::Xml, "extrato.xml");
    // The import filter is named outright, so that LibreOffice reads the file as a spreadsheet and
    // not as some other kind of XML.
    const auto out = libreOfficeConvert(dir_.path(), {file}, QStringLiteral("xlsx"),
                                        QStringLiteral("MS Excel 2003 XML"));
    expectStatementTable(xlsxCells(out / "extrato.xlsx"), 1, kRows, true);
}

TEST_F(SpreadsheetExportTest, XmlSpreadsheetColumnsAreWideEnoughToShowTheirDatesAndNumbers) {
    const auto file = write(ExportFormat::Xml, "extrato.xml");
    // Printed, a spreadsheet program writes "###" for a value its column is too narrow for.
    const auto out = libreOfficeConvert(dir_.path(), {file}, QStringLiteral("pdf"), QStringLiteral("MS Excel 2003 XML"));
    const std::string text = pdfText(out / "extrato.pdf");
    EXPECT_EQ(text.find("###"), std::string::npos) << text.substr(0, 2000);
    int y = 0, m = 0, d = 0;
    rowDate(1).toDate(y, m, d);
    char day[16];
    std::snprintf(day, sizeof day, "%02d/%02d/%04d", d, m, y);
    // The first row's date must be there in full, since a PDF with no text at all would also be
    // free of "###".
    EXPECT_NE(text.find(day), std::string::npos) << day << "\n" << text.substr(0, 2000);
}

// A list report puts a centred title and subtitle above the column titles in
// its page header: the columns take the titles that sit over them, not the
// wide texts across the page.
TEST(FlatTableTest, ColumnsTakeTheHeaderTextsOverThemNotTheWideTitle) {
    using namespace reports;
    const auto table = statementRows(3);
    StatementRun run = statementOver(*table);
    Band* header = findBand(run.layout, BandKind::PageHeader);
    ASSERT_NE(header, nullptr);
    // The header is made taller and its column titles are moved down to 78, which leaves room
    // above them. The new title takes 4 to 28 and the subtitle 28 to 44. Both are added after the
    // loop, so that it does not move them as well.
    header->height = 100;
    for (ReportObject& o : header->objects)
        if (auto* t = std::get_if<TextObject>(&o))
            t->box.top = 78;
    TextObject title;
    title.name = "Titulo";
    title.text = "Razão de Kestros";
    title.box = Box{0, 4, 300, 24};
    title.anchor = BandAnchor::Center;
    title.hAlign = HAlign::Center;
    header->objects.push_back(ReportObject{title});
    // The copy keeps the centred alignment; what differs is set below.
    TextObject subtitle = title;
    subtitle.name = "Subtitulo";
    subtitle.text = "Período: 01/03/2024 até 31/03/2024";
    // This box starts at the left edge and runs over all the columns, so a choice by overlap alone
    // would take this text as a title.
    subtitle.box = Box{0, 28, 718.11, 16};
    subtitle.anchor = BandAnchor::Width;
    header->objects.push_back(ReportObject{subtitle});
    const auto prepared = prepareReport(run.layout, run.sources, fixtureContext());

    const FlatTable flat(*prepared);
    EXPECT_EQ(flat.titles(), (std::vector<std::string>{"Data", "Histórico", "Carreg.", "Venda", "Valor"}));
}

struct FormatCase {
    const char* name;
    reports::DisplayFormat format;
    const char* numberCode;
    const char* dateCode;
};

class SpreadsheetFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Each format is asked for both codes, whichever kind it is. A number format asked for a date
// gives the default dd/mm/yyyy, and a date format asked for a number gives an empty code.
TEST_P(SpreadsheetFormatTest, DisplayFormatsBecomeSpreadsheetCodes) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(reports::spreadsheetNumberFormat(c.format), c.numberCode);
    EXPECT_EQ(reports::spreadsheetDateFormat(c.format, reports::FlatCell::Kind::Date), c.dateCode);
}

using reports::FormatKind;
// In the number formats, "n" groups the thousands and "f" does not, and the digit after the dot
// sets the decimals: "%2.3f" becomes 0.000. A pattern already in spreadsheet form passes
// unchanged. In dates the minutes change from "nn" to "mm", and quoted text changes from single to
// double quotes.
INSTANTIATE_TEST_SUITE_P(
    Codes, SpreadsheetFormatTest,
    ::testing::Values(FormatCase{"grouped", {FormatKind::Number, "%2.2n", ',', '.'}, "#,##0.00", "dd/mm/yyyy"},
                      FormatCase{"whole", {FormatKind::Number, "%.0n", ',', '.'}, "#,##0", "dd/mm/yyyy"},
                      FormatCase{"fixed", {FormatKind::Number, "%2.3f", ',', '.'}, "0.000", "dd/mm/yyyy"},
                      FormatCase{"pattern", {FormatKind::Number, "#,##0.00", ',', '.'}, "#,##0.00", "dd/mm/yyyy"},
                      FormatCase{"none", {}, "", "dd/mm/yyyy"},
                      FormatCase{"minutes", {FormatKind::DateTime, "dd/mm/yy hh:nn", '\0', '\0'}, "", "dd/mm/yy hh:mm"},
                      FormatCase{"quoted", {FormatKind::DateTime, "d 'de' mmmm", '\0', '\0'}, "", "d \"de\" mmmm"}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace kestros::test

#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestros::test {

struct ProgramRun {
    int exitCode = -1;
    std::string out; // standard output
    std::string err;
};

// Runs a program to its end (or kills it after the time limit) and keeps its
// output. A program that cannot start gives exit code -1.
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

// pdftotext of a whole PDF, "-layout" keeps the columns.
std::string pdfText(const std::filesystem::path& pdf, bool layout = true);
// pdftotext -bbox: each word with its box in points, page by page.
struct PdfWord {
    int page = 0; // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);
int pdfPageCount(const std::filesystem::path& pdf);

// LibreOffice headless converting files in one call, with a private profile,
// into a folder of their own; returns that folder. `inFilter` may be empty.
std::filesystem::path libreOfficeConvert(const std::filesystem::path& work, const std::vector<std::filesystem::path>& files,
                                         const QString& convertTo, const QString& inFilter = {});

// The cells of an .xlsx as openpyxl reads them: one line per cell,
// "ROW<TAB>COLUMN<TAB>TYPE<TAB>FORMAT<TAB>VALUE", TYPE being n (number),
// d (date or time), s (text) or b (boolean); dates in ISO form.
struct SheetCell {
    int row = 0;
    int column = 0;
    char type = 's';
    std::string format;
    std::string value;
};
// The cells of one sheet, by name; the active one when `sheet` is empty.
std::vector<SheetCell> xlsxCells(const std::filesystem::path& xlsx, const std::string& sheet = {});
std::vector<std::string> xlsxSheetNames(const std::filesystem::path& xlsx);
const SheetCell* cellAt(const std::vector<SheetCell>& cells, int row, int column);

std::string fileText(const std::filesystem::path& file);

// isql-fb's answer to statements on a database file it opens in-process, as
// "set list on" prints it: one row per record, column names to value texts
// ("<null>" for NULL). The file must not be held by this process meanwhile.
using IsqlRow = std::map<std::string, std::string>;
std::vector<IsqlRow> isqlRows(const std::filesystem::path& database, const std::string& statements);

} // namespace kestros::test

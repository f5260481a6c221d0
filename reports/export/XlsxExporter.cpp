#include "reports/export/XlsxExporter.h"

#include "reports/export/FlatTable.h"
#include "reports/export/StagedFile.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/pages/PageRange.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace kestros::reports {
namespace {

// A workbook being written; freed unwritten unless closed.
struct WorkbookFree {
    void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookFree>;

// A spreadsheet program counts a sheet's columns in characters of about
// seven pixels.
constexpr double kUnitsPerCharacter = 7;

// Sheet names are at most 31 characters, without []:*?/\ in them.
std::string sheetNameOf(const QString& title) {
    QString name = title;
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.replace(bad, u' ');
    name = name.trimmed().left(31).trimmed();
    return name.isEmpty() ? std::string("Relatório") : name.toStdString();
}

class SheetWriter {
public:
    SheetWriter(lxw_workbook* book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

    void titles(const std::vector<std::string>& titles) {
        lxw_format* bold = workbook_add_format(book_);
        format_set_bold(bold);
        for (std::size_t c = 0; c < titles.size(); ++c)
            if (!titles[c].empty())
                check(worksheet_write_string(sheet_, row_, column(c), titles[c].c_str(), bold));
        ++row_;
    }

    void cells(std::span<const FlatCell> cells) {
        if (row_ >= LXW_ROW_MAX)
            throw ExportError("O relatório tem linhas demais para uma planilha (o máximo é 1.048.576).");
        for (std::size_t c = 0; c < cells.size(); ++c)
            cell(column(c), cells[c]);
        ++row_;
    }

    void skipRow() { ++row_; }

private:
    static lxw_col_t column(std::size_t c) {
        if (c >= LXW_COL_MAX)
            throw ExportError("O relatório tem colunas demais para uma planilha.");
        return static_cast<lxw_col_t>(c);
    }

    void cell(lxw_col_t c, const FlatCell& v) {
        switch (v.kind) {
        case FlatCell::Kind::Empty:
            return;
        case FlatCell::Kind::Text:
            check(worksheet_write_string(sheet_, row_, c, v.text.c_str(), nullptr));
            return;
        case FlatCell::Kind::Number:
            check(worksheet_write_number(sheet_, row_, c, v.number, formatOf(v.formatCode)));
            return;
        case FlatCell::Kind::Date:
        case FlatCell::Kind::Time:
        case FlatCell::Kind::DateTime:
            // Our day numbers count from 30 December 1899, as the
            // spreadsheet's serial dates do.
            check(worksheet_write_number(sheet_, row_, c, v.when.toDelphi(), formatOf(v.formatCode)));
            return;
        }
    }

    lxw_format* formatOf(const std::string& code) {
        if (code.empty())
            return nullptr;
        auto [it, added] = formats_.try_emplace(code, nullptr);
        if (added) {
            it->second = workbook_add_format(book_);
            format_set_num_format(it->second, code.c_str());
        }
        return it->second;
    }

    static void check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            throw ExportError("Não foi possível escrever uma célula da planilha.");
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_row_t row_ = 0;
    std::map<std::string, lxw_format*> formats_;
};

void setColumnWidths(lxw_worksheet* sheet, const FlatTable& table) {
    const std::vector<double> widths = table.columnWidths();
    for (std::size_t c = 0; c < widths.size() && c < LXW_COL_MAX; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::max(4.0, widths[c] / kUnitsPerCharacter), nullptr);
}

} // namespace

ExportResult XlsxExporter::writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer&,
                                 ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    StagedFile file(options.fileName);
    const QByteArray path = file.localPath();
    lxw_workbook_options bookOptions{};
    bookOptions.constant_memory = LXW_TRUE; // rows go to disk as they are written
    Workbook book(workbook_new_opt(path.constData(), &bookOptions));
    if (!book)
        throw ExportError("Não foi possível criar a planilha " + options.fileName.toStdString() + ".");
    const std::string title = options.title.toStdString();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.c_str()); // the library copies it
    workbook_set_properties(book.get(), &properties);
    const std::string sheetName = sheetNameOf(options.title);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName.c_str());
    if (!sheet)
        throw ExportError("Não foi possível criar a planilha " + options.fileName.toStdString() + ".");

    const FlatTable table(report);
    setColumnWidths(sheet, table);
    SheetWriter writer(book.get(), sheet);
    if (table.hasTitles())
        writer.titles(table.titles());
    if (!table.forEachRow(pages, [&](std::span<const FlatCell> cells) { writer.cells(cells); }, progress))
        return ExportResult::Cancelled;
    const auto summary = table.summary(pages);
    if (!summary.empty())
        writer.skipRow();
    for (const auto& line : summary)
        writer.cells(line);

    // Closing writes the file and frees the workbook, whatever it answers.
    if (workbook_close(book.release()) != LXW_NO_ERROR)
        throw ExportError("Não foi possível gravar a planilha " + options.fileName.toStdString() + ".");
    file.commit();
    return ExportResult::Written;
}

} // namespace kestros::reports

#include "reports/export/XlsxExporter.h"

#include "data/format/NumberFormat.h"
#include "reports/export/FlatTable.h"
#include "reports/export/StagedFile.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/pages/PageRange.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <span>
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

// Sheet names are at most 31 characters, without []:*?/\ in them; a sheet
// after the first takes its number, "Extrato (2)".
std::string sheetNameOf(const QString& title, std::size_t number) {
    QString name = title;
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.replace(bad, u' ');
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Relatório");
    const QString suffix = number > 1 ? QStringLiteral(" (%1)").arg(number) : QString();
    return (name.left(31 - suffix.size()).trimmed() + suffix).toStdString();
}

// "«a»", "«a» e «b»", "«a», «b» e «c»"
std::string namesList(std::span<const std::string> names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " e " : ", ";
        list += "\"" + names[i] + "\"";
    }
    return list;
}

// The flat table written row after row, on as many sheets as it takes: each
// sheet has the table's column widths and its row of titles, and a sheet
// that is full makes way for the next.
class SheetWriter {
public:
    SheetWriter(lxw_workbook* book, const FlatTable& table, QString title, std::uint32_t rowsPerSheet)
        : book_(book), table_(table), title_(std::move(title)), rowsPerSheet_(rowsPerSheet) {
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        newSheet();
    }

    void cells(std::span<const FlatCell> cells) {
        if (row_ >= rowsPerSheet_)
            newSheet();
        for (std::size_t c = 0; c < cells.size(); ++c)
            cell(column(c), cells[c]);
        ++row_;
    }

    // A blank row, unless a sheet has just begun.
    void skipRow() {
        if (row_ > firstRow_ && row_ < rowsPerSheet_)
            ++row_;
    }

    const std::vector<std::string>& sheetNames() const { return names_; }

private:
    void newSheet() {
        names_.push_back(sheetNameOf(title_, names_.size() + 1));
        sheet_ = workbook_add_worksheet(book_, names_.back().c_str());
        if (!sheet_)
            throw ExportError("Não foi possível criar a planilha " + names_.back() + ".");
        const std::vector<double> widths = table_.columnWidths();
        for (std::size_t c = 0; c < widths.size() && c < LXW_COL_MAX; ++c)
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::max(4.0, widths[c] / kUnitsPerCharacter), nullptr);
        row_ = 0;
        if (table_.hasTitles()) {
            const std::vector<std::string>& titles = table_.titles();
            for (std::size_t c = 0; c < titles.size(); ++c)
                if (!titles[c].empty())
                    check(worksheet_write_string(sheet_, row_, column(c), titles[c].c_str(), bold_));
            ++row_;
        }
        firstRow_ = row_;
    }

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
            check(worksheet_write_number(sheet_, row_, c, v.number, formatOf(c, v.formatCode)));
            return;
        case FlatCell::Kind::Date:
        case FlatCell::Kind::Time:
        case FlatCell::Kind::DateTime:
            // Our day numbers count from 30 December 1899, as the
            // spreadsheet's serial dates do.
            check(worksheet_write_number(sheet_, row_, c, v.when.toDelphi(), formatOf(c, v.formatCode)));
            return;
        }
    }

    // A column's cells mostly share one format: the last one found is
    // tried first, before the book's list.
    lxw_format* formatOf(lxw_col_t c, const std::string& code) {
        if (code.empty())
            return nullptr;
        if (c >= lastFormat_.size())
            lastFormat_.resize(c + 1u);
        auto& [lastCode, last] = lastFormat_[c];
        if (last && lastCode == code)
            return last;
        auto [it, added] = formats_.try_emplace(code, nullptr);
        if (added) {
            it->second = workbook_add_format(book_);
            format_set_num_format(it->second, code.c_str());
        }
        lastCode = code;
        last = it->second;
        return last;
    }

    static void check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            throw ExportError("Não foi possível escrever uma célula da planilha.");
    }

    lxw_workbook* book_;
    const FlatTable& table_;
    QString title_;
    std::uint32_t rowsPerSheet_;
    lxw_format* bold_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<std::string> names_;
    lxw_row_t row_ = 0;
    lxw_row_t firstRow_ = 0; // under the titles
    std::map<std::string, lxw_format*> formats_;
    std::vector<std::pair<std::string, lxw_format*>> lastFormat_;
};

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
    const FlatTable table(report);
    SheetWriter writer(book.get(), table, options.title, rowsPerSheet_);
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
    if (const auto& names = writer.sheetNames(); names.size() > 1 && progress)
        progress->note("O relatório tem mais linhas do que cabem numa planilha (" +
                       formatNumber(rowsPerSheet_, 0, true, NumberSeparators()) +
                       ") e continua " + (names.size() == 2 ? "na planilha " : "nas planilhas ") +
                       namesList(std::span(names).subspan(1)) + ".");
    return ExportResult::Written;
}

} // namespace kestros::reports

#include "reports/export/XmlSpreadsheetExporter.h"

#include "reports/export/FlatTable.h"
#include "reports/export/XmlText.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"

#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>
#include <map>
#include <string>

namespace kestros::reports {
namespace {

constexpr double kPointsPerUnit = 72.0 / 96.0;
constexpr std::size_t kBlock = 1 << 16; // bytes gathered before they go to the file

// Cell styles by format code. The workbook declares its styles before its
// sheet, so they are known only once the rows are written.
class StyleSet {
public:
    const std::string& idOf(const std::string& code) {
        static const std::string none;
        if (code.empty())
            return none;
        return ids_.try_emplace(code, "f" + std::to_string(ids_.size() + 1)).first->second;
    }
    std::string declarations() const {
        std::string out = "<Styles>\n<Style ss:ID=\"t\"><Font ss:Bold=\"1\"/></Style>\n";
        for (const auto& [code, id] : ids_)
            out += "<Style ss:ID=\"" + id + "\"><NumberFormat ss:Format=\"" + xmlEscaped(code) + "\"/></Style>\n";
        return out + "</Styles>\n";
    }

private:
    std::map<std::string, std::string> ids_;
};

// ISO 8601 without a zone, as the format wants it; a time alone stands on
// the format's day zero.
std::string isoOf(const FlatCell& c) {
    int y = 1899, mo = 12, d = 31, h = 0, mi = 0, s = 0, ms = 0;
    if (c.kind != FlatCell::Kind::Time)
        c.when.toDate(y, mo, d);
    c.when.toTime(h, mi, s, ms);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return buf;
}

// Writes rows into a buffer file, skipping empty cells (the next cell then
// names its column).
class RowWriter {
public:
    RowWriter(QIODevice& out, StyleSet& styles) : out_(out), styles_(styles) {}

    void row(std::span<const FlatCell> cells, const std::string& style = {}) {
        buffer_ += "<Row>";
        bool skipped = false;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const FlatCell& cell = cells[c];
            if (cell.kind == FlatCell::Kind::Empty) {
                skipped = true;
                continue;
            }
            buffer_ += "<Cell";
            if (skipped)
                buffer_ += " ss:Index=\"" + std::to_string(c + 1) + "\"";
            skipped = false;
            const std::string& id = style.empty() ? styles_.idOf(cell.formatCode) : style;
            if (!id.empty())
                buffer_ += " ss:StyleID=\"" + id + "\"";
            buffer_ += "><Data ss:Type=\"";
            switch (cell.kind) {
            case FlatCell::Kind::Number:
                buffer_ += "Number\">" + xmlNumber(cell.number);
                break;
            case FlatCell::Kind::Date:
            case FlatCell::Kind::Time:
            case FlatCell::Kind::DateTime:
                buffer_ += "DateTime\">" + isoOf(cell);
                break;
            default:
                buffer_ += "String\">";
                appendXmlEscaped(buffer_, cell.text);
                break;
            }
            buffer_ += "</Data></Cell>";
        }
        buffer_ += "</Row>\n";
        if (buffer_.size() >= kBlock)
            flush();
    }

    void emptyRow() { buffer_ += "<Row/>\n"; }

    void flush() {
        if (out_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) != static_cast<qint64>(buffer_.size()))
            throw ExportError("Não foi possível escrever a planilha: falta espaço no disco?");
        buffer_.clear();
    }

private:
    QIODevice& out_;
    StyleSet& styles_;
    std::string buffer_;
};

std::string head(const ExportOptions& options, const StyleSet& styles, const FlatTable& table) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
        " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\"><Title>";
    appendXmlEscaped(out, options.title.toStdString());
    out += "</Title></DocumentProperties>\n" + styles.declarations();
    QString name = options.title.trimmed().left(31);
    out += "<Worksheet ss:Name=\"" + xmlEscaped(name.isEmpty() ? std::string("Relatório") : name.toStdString()) +
           "\">\n<Table>\n";
    for (const double width : table.columnWidths())
        out += "<Column ss:Width=\"" + xmlNumber(std::max(20.0, width * kPointsPerUnit)) + "\"/>\n";
    return out;
}

void copyInto(QIODevice& to, QIODevice& from) {
    from.seek(0);
    while (!from.atEnd()) {
        const QByteArray block = from.read(kBlock);
        if (to.write(block) != block.size())
            throw ExportError("Não foi possível escrever a planilha: falta espaço no disco?");
    }
}

} // namespace

ExportResult XmlSpreadsheetExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                           const TextMeasurer&, ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    QSaveFile file(options.fileName);
    openForExport(file);
    QTemporaryFile rows;
    if (!rows.open())
        throw ExportError("Não foi possível criar um arquivo temporário para a planilha.");

    const FlatTable table(report);
    StyleSet styles;
    RowWriter writer(rows, styles);
    if (table.hasTitles()) {
        std::vector<FlatCell> titles;
        for (const std::string& t : table.titles())
            titles.push_back(FlatCell{t.empty() ? FlatCell::Kind::Empty : FlatCell::Kind::Text, t, 0, {}, {}});
        writer.row(titles, "t");
    }
    if (!table.forEachRow(pages, [&](std::span<const FlatCell> cells) { writer.row(cells); }, progress)) {
        file.cancelWriting();
        return ExportResult::Cancelled;
    }
    const auto summary = table.summary(pages);
    if (!summary.empty())
        writer.emptyRow();
    for (const auto& line : summary)
        writer.row(line);
    writer.flush();

    const std::string top = head(options, styles, table);
    file.write(top.data(), static_cast<qint64>(top.size()));
    copyInto(file, rows);
    file.write("</Table>\n</Worksheet>\n</Workbook>\n");
    commitExport(file);
    return ExportResult::Written;
}

} // namespace kestros::reports

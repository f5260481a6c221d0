#include "reports/export/XmlSpreadsheetExporter.h"

#include "reports/export/FlatTable.h"
#include "reports/export/XmlText.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"

#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kestros::reports {
namespace {

// A unit counts as 1/96 inch and a point is 1/72, so 100 units are 75 points.
constexpr double kPointsPerUnit = 72.0 / 96.0;
constexpr std::size_t kBlock = 1 << 16; // bytes gathered before they go to the file

// Cell styles by format code. The workbook declares its styles before its
// sheet, so they are known only once the rows are written.
class StyleSet {
public:
    // Ids follow the order in which codes first appear, f1, f2 and so on, so none clashes with the
    // title style "t". The returned reference stays valid while codes are added, because a
    // std::map does not move its entries. An empty code gives an empty id, meaning no style.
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
    // For a time alone these date values stay as they are, so 08:30 becomes
    // 1899-12-31T08:30:00.000.
    int y = 1899, mo = 12, d = 31, h = 0, mi = 0, s = 0, ms = 0;
    if (c.kind != FlatCell::Kind::Time)
        c.when.toDate(y, mo, d);
    c.when.toTime(h, mi, s, ms);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return buf;
}

// Roughly how wide a spreadsheet program shows a cell, in points, in its
// default font (10-point Liberation Sans or Arial: digits are 5.6 points):
// a number or a date in a narrower column shows as "###".
double shownWidth(const FlatCell& c) {
    std::size_t chars = 0;
    switch (c.kind) {
    case FlatCell::Kind::Empty:
        return 0;
    case FlatCell::Kind::Number: {
        // Digits with their group separators, the sign and the decimals of the format.
        const double whole = std::floor(std::abs(c.number));
        const std::size_t digits = whole < 1 ? 1 : static_cast<std::size_t>(std::log10(whole)) + 1;
        const std::size_t point = c.formatCode.find('.');
        const std::size_t decimals = point == std::string::npos ? 0 : c.formatCode.size() - point;
        chars = digits + (c.formatCode.find(',') == std::string::npos ? 0 : (digits - 1) / 3) + decimals +
                (c.number < 0 ? 1 : 0);
        break;
    }
    case FlatCell::Kind::Date:
    case FlatCell::Kind::Time:
    case FlatCell::Kind::DateTime:
        chars = c.formatCode.empty() ? 19 : c.formatCode.size();
        break;
    case FlatCell::Kind::Text:
        chars = static_cast<std::size_t>(QString::fromStdString(c.text).size());
        break;
    }
    return static_cast<double>(chars) * 5.6 + 8;
}

// Writes rows into a buffer file, skipping empty cells (the next cell then
// names its column), and keeps the width each column's cells need.
class RowWriter {
public:
    RowWriter(QIODevice& out, StyleSet& styles) : out_(out), styles_(styles) {}

    // The width the titles and data rows need in each column, in points: the
    // summary's captions run across the columns and do not count. A text
    // column grows at most to kWidestText; a longer text spills or wraps, as
    // texts do, while a number or a date must show whole.
    const std::vector<double>& neededWidths() const { return needed_; }

    void row(std::span<const FlatCell> cells, const std::string& style = {}, bool sized = true) {
        if (sized) {
            if (needed_.size() < cells.size())
                needed_.resize(cells.size());
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const double w = shownWidth(cells[c]) * (style.empty() ? 1.0 : 1.1); // titles are bold
                const double limit = cells[c].kind == FlatCell::Kind::Text ? kWidestText : w;
                needed_[c] = std::max(needed_[c], std::min(w, limit));
            }
        }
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
    static constexpr double kWidestText = 250;

    QIODevice& out_;
    StyleSet& styles_;
    std::string buffer_;
    std::vector<double> needed_;
};

std::string head(const ExportOptions& options, const StyleSet& styles, const FlatTable& table,
                 const std::vector<double>& needed) {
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
    const std::vector<double> designed = table.columnWidths();
    for (std::size_t c = 0; c < designed.size(); ++c) {
        const double width = std::max(designed[c] * kPointsPerUnit, c < needed.size() ? needed[c] : 0.0);
        out += "<Column ss:Width=\"" + xmlNumber(std::max(20.0, width)) + "\"/>\n";
    }
    return out;
}

void copyInto(QIODevice& to, QIODevice& from) {
    // Writing the rows left the position at their end.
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
        writer.row(line, {}, false);
    writer.flush();

    const std::string top = head(options, styles, table, writer.neededWidths());
    file.write(top.data(), static_cast<qint64>(top.size()));
    copyInto(file, rows);
    file.write("</Table>\n</Worksheet>\n</Workbook>\n");
    commitExport(file);
    return ExportResult::Written;
}

} // namespace kestros::reports

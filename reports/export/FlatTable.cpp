/*
 * Turns prepared pages back into a table: the text objects of the master data band become columns,
 * and the rows of that band become lines. The constructor fixes the columns from the band's
 * template and then finds their titles by how far the header texts overlap them. Rows and summary
 * are read later, from the pages the caller hands over, and both go through fillCell, which gives
 * a typed value with a format code where it can and the shown text otherwise. Summary texts are
 * fitted to the columns by their left edge.
 */
#include "reports/export/FlatTable.h"

#include "reports/engine/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace kestros::reports {
namespace {

constexpr double kSameLine = 4; // summary texts whose tops are this close share a line

// Where an object stands across its band; an object as wide as its text is
// taken at its designed width, which is all a column needs.
std::pair<double, double> spanOf(const ObjectTemplate& o, const BandTemplate& band) {
    switch (o.anchor) {
    case BandAnchor::Left:
        return {0, o.box.width};
    case BandAnchor::Right:
        return {band.width - o.box.width, band.width};
    case BandAnchor::Center:
        // Half the free room goes to each side: 40 wide in a band of 100 stands from 30 to 70.
        return {(band.width - o.box.width) / 2, (band.width + o.box.width) / 2};
    case BandAnchor::Width:
        return {0, band.width};
    case BandAnchor::None:
        break;
    }
    return {o.box.left, o.box.right()};
}

// How much two spans share, over the wider of them: a title over its column
// scores near 1, a title across the whole page low.
double sharedPart(std::pair<double, double> a, std::pair<double, double> b) {
    // Negative when the spans lie apart, which scores 0 below.
    const double shared = std::min(a.second, b.second) - std::max(a.first, b.first);
    const double wider = std::max(a.second - a.first, b.second - b.first);
    return shared > 0 && wider > 0 ? shared / wider : 0;
}

// The first band of the kind counts; a second one of the same kind is passed over. The index is
// what the pages' band instances are compared with.
std::optional<std::uint16_t> bandOfKind(const PreparedReport& report, BandKind kind) {
    const auto& bands = report.bands();
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (bands[i].kind == kind)
            return static_cast<std::uint16_t>(i);
    return std::nullopt;
}

FlatCell::Kind kindOf(CellKind kind) {
    switch (kind) {
    case CellKind::Integer:
    case CellKind::Number:
        return FlatCell::Kind::Number;
    case CellKind::Date:
        return FlatCell::Kind::Date;
    case CellKind::Time:
        return FlatCell::Kind::Time;
    case CellKind::DateTime:
        return FlatCell::Kind::DateTime;
    case CellKind::Null:
        return FlatCell::Kind::Empty;
    case CellKind::Boolean:
    case CellKind::Text:
        break;
    }
    // Booleans go as text, so that the cell shows what the report prints for them.
    return FlatCell::Kind::Text;
}

} // namespace

// An empty answer means that there is no code for the format, either because it is not a number
// format or because its pattern can't be expressed here.
std::string spreadsheetNumberFormat(const DisplayFormat& format) {
    if (format.kind != FormatKind::Number)
        return {};
    const std::optional<NumberFormat> n = parseNumberFormat(format.pattern, NumberSeparators{});
    if (!n)
        return {};
    // The point is the format code's own notation, whatever separator the workstation uses.
    // Precision 2 gives ".00", so a grouped number becomes "#,##0.00".
    const std::string decimals = n->precision > 0 ? "." + std::string(static_cast<std::size_t>(n->precision), '0') : "";
    switch (n->style) {
    case NumberFormat::Style::Grouped:
        return "#,##0" + decimals;
    case NumberFormat::Style::Fixed:
        return "0" + decimals;
    case NumberFormat::Style::Whole:
        // Here the precision is a least number of digits, filled with zeros: 5 gives "00000", and
        // 0 still gives one digit.
        return std::string(static_cast<std::size_t>(std::max(1, n->precision)), '0');
    case NumberFormat::Style::Scientific:
        return "0" + decimals + "E+00";
    case NumberFormat::Style::General:
        break;
    }
    return {};
}

std::string spreadsheetDateFormat(const DisplayFormat& format, FlatCell::Kind kind) {
    // Without a date pattern of its own, the value's kind picks the format, so that a time is not
    // shown as a date.
    if (format.kind != FormatKind::DateTime || format.pattern.empty()) {
        switch (kind) {
        case FlatCell::Kind::Time:
            return "hh:mm:ss";
        case FlatCell::Kind::DateTime:
            return "dd/mm/yyyy hh:mm:ss";
        default:
            return "dd/mm/yyyy";
        }
    }
    // Our patterns and the spreadsheet's differ in minutes (n), milliseconds
    // (z) and quoting; the rest is spelt alike.
    std::string out;
    const std::string& p = format.pattern;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\'' || c == '"') {
            // Quoted text is copied untouched, or its letters would be translated as well: dd 'de'
            // mm becomes dd "de" mm. A quote that is never closed runs to the end of the pattern.
            const std::size_t close = p.find(c, i + 1);
            const std::size_t end = close == std::string::npos ? p.size() : close;
            out += '"' + p.substr(i + 1, end - i - 1) + '"';
            i = end;
        } else if (c == 'n' || c == 'N') {
            out += 'm';
        } else if (c == 'z' || c == 'Z') {
            // One zero for each z, so "ss.zzz" becomes "ss.000".
            out += '0';
        } else {
            out += c;
        }
    }
    return out;
}

// The order matters: the columns come from the master band, and the titles are matched to the
// columns.
FlatTable::FlatTable(const PreparedReport& report) : report_(report) {
    master_ = bandOfKind(report, BandKind::MasterData);
    findColumns();
    findTitles();
}

void FlatTable::findColumns() {
    if (!master_)
        return;
    const BandTemplate& band = report_.bands()[*master_];
    for (std::size_t o = 0; o < band.objects.size(); ++o) {
        const ObjectTemplate& object = band.objects[o];
        if (object.kind != ObjectKind::Text)
            continue;
        const auto [left, right] = spanOf(object, band);
        // The band's own left is added so that columns can be compared with texts of other bands,
        // which may start elsewhere on the page.
        columns_.push_back(Column{static_cast<std::uint16_t>(o), left + band.left, right + band.left});
    }
    // Objects are listed in the order they were designed, not across the page. Those with the same
    // left edge keep that order.
    std::stable_sort(columns_.begin(), columns_.end(), [](const Column& a, const Column& b) { return a.left < b.left; });
}

// Each column takes the header text that covers it best; the header's
// constant texts are read from the first page it prints on.
void FlatTable::findTitles() {
    // One title per column from the start, so the two lists match by index even when no header is
    // found.
    titles_.assign(columns_.size(), std::string());
    const std::optional<std::uint16_t> header = bandOfKind(report_, BandKind::PageHeader);
    if (!header || columns_.empty() || report_.pageCount() == 0)
        return;
    const BandTemplate& band = report_.bands()[*header];
    for (std::size_t p = 0; p < report_.pageCount(); ++p) {
        const PageContent page = report_.pageContent(p);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            if (page.bands[i].band != *header)
                continue;
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                // A column 100 wide under a heading 700 wide scores at most 100/700, about 0.14,
                // so a heading across the page is not taken for its title.
                double best = 0.2; // less than this is no title of the column
                for (std::uint16_t o = 0; o < band.objects.size(); ++o) {
                    const ObjectTemplate& object = band.objects[o];
                    if (object.kind != ObjectKind::Text)
                        continue;
                    const auto [left, right] = spanOf(object, band);
                    const double score =
                        sharedPart({left + band.left, right + band.left}, {columns_[c].left, columns_[c].right});
                    if (score <= best)
                        continue;
                    std::string text = report_.text(page, ItemRef{i, 0, o});
                    // A blank text must not raise the best score, or it would shut out a visible
                    // text that covers the column less well.
                    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
                        continue;
                    best = score;
                    titles_[c] = std::move(text);
                }
            }
            // The first header found settles the titles, even if some columns got none; later
            // pages are not read.
            return;
        }
    }
}

bool FlatTable::hasTitles() const {
    return std::any_of(titles_.begin(), titles_.end(), [](const std::string& t) { return !t.empty(); });
}

// In the order of the columns, left to right, and in report units.
std::vector<double> FlatTable::columnWidths() const {
    std::vector<double> widths;
    for (const Column& c : columns_)
        widths.push_back(c.right - c.left);
    return widths;
}

// The format code of a cell's display format, kept for the next cell: a
// column's cells all have their object's format, and working the code out
// again for each would cost more than the rest of the cell.
class FlatTable::FormatCodes {
public:
    const std::string& of(const DisplayFormat& format, FlatCell::Kind kind) {
        // The kind is part of the key because one format can give different codes: with no date
        // pattern, a date gets "dd/mm/yyyy" and a time "hh:mm:ss".
        if (!known_ || kind != kind_ || !(format == format_)) {
            format_ = format;
            kind_ = kind;
            code_ = kind == FlatCell::Kind::Number ? spreadsheetNumberFormat(format) : spreadsheetDateFormat(format, kind);
            known_ = true;
        }
        return code_;
    }

private:
    bool known_ = false;
    DisplayFormat format_;
    FlatCell::Kind kind_ = FlatCell::Kind::Empty;
    std::string code_;
};

// Fills `cell` in place, so that its strings keep their room from one row
// to the next.
void FlatTable::fillCell(const PageContent& page, const ItemRef& item, FormatCodes& codes, FlatCell& cell) const {
    // The cell still holds the previous row's value, so each field is reset before the new one is
    // read.
    cell.text.clear();
    cell.formatCode.clear();
    cell.number = 0;
    cell.when = {};
    if (const std::optional<ItemValue> v = report_.value(page, item)) {
        cell.kind = kindOf(v->value.kind);
        switch (cell.kind) {
        case FlatCell::Kind::Empty:
            // A NULL stays an empty cell, and the kept format code is left as it is for the next
            // row.
            return;
        case FlatCell::Kind::Number:
            cell.number = v->value.kind == CellKind::Integer ? static_cast<double>(v->value.integer) : v->value.number;
            // Infinity and NaN have no place in a number cell; they leave the switch and are
            // written as the text the report shows.
            if (std::isfinite(cell.number)) {
                cell.formatCode = codes.of(v->format, cell.kind);
                return;
            }
            cell.number = 0;
            break;
        case FlatCell::Kind::Date:
        case FlatCell::Kind::Time:
        case FlatCell::Kind::DateTime:
            cell.when = v->value.dateTime;
            cell.formatCode = codes.of(v->format, cell.kind);
            return;
        case FlatCell::Kind::Text:
            break;
        }
    }
    // Reached by texts, booleans, numbers that are not finite and items without a value. If
    // nothing is printed, the cell counts as empty.
    report_.appendText(page, item, cell.text);
    cell.kind = cell.text.empty() ? FlatCell::Kind::Empty : FlatCell::Kind::Text;
}

// Answers false when the progress stops the export; the rows handed over until then stay handed
// over. Without a master band no row is given, but the progress still hears of each page.
bool FlatTable::forEachRow(std::span<const std::size_t> pages,
                           const std::function<void(std::span<const FlatCell>)>& row, ExportProgress* progress) const {
    std::vector<FlatCell> cells(columns_.size());
    // One per column: a single one shared by the row would be worked out again whenever
    // neighbouring columns differ in format.
    std::vector<FormatCodes> codes(columns_.size());
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const PageContent page = report_.pageContent(pages[n]);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            const BandInstance& b = page.bands[i];
            if (!master_ || b.band != *master_)
                continue;
            for (std::uint32_t r = 0; r < b.rowCount; ++r) {
                for (std::size_t c = 0; c < columns_.size(); ++c)
                    fillCell(page, ItemRef{i, r, columns_[c].object}, codes[c], cells[c]);
                // The cells are filled again for the next row, so a receiver that wants to keep
                // them must copy them.
                row(cells);
            }
        }
        if (progress && !progress->pageWritten(n + 1, pages.size()))
            return false;
    }
    return true;
}

// The last column that starts at or before the given place, with half a unit of tolerance. With
// columns at 0, 100 and 200, both 99.6 and 150 give column 1. A place left of all columns gives 0.
std::size_t FlatTable::columnAt(double left) const {
    std::size_t column = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].left <= left + 0.5)
            column = c;
    return column;
}

// Reads only the first summary band found on the given pages. Lines may differ in length, and can
// be longer than the table has columns.
std::vector<std::vector<FlatCell>> FlatTable::summary(std::span<const std::size_t> pages) const {
    std::vector<std::vector<FlatCell>> lines;
    const std::optional<std::uint16_t> summaryBand = bandOfKind(report_, BandKind::ReportSummary);
    if (!summaryBand)
        return lines;
    const BandTemplate& band = report_.bands()[*summaryBand];
    for (const std::size_t p : pages) {
        const PageContent page = report_.pageContent(p);
        for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
            if (page.bands[i].band != *summaryBand)
                continue;
            struct Placed {
                double top;
                double left;
                FlatCell cell;
            };
            std::vector<Placed> texts;
            for (std::uint16_t o = 0; o < band.objects.size(); ++o) {
                if (band.objects[o].kind != ObjectKind::Text)
                    continue;
                FlatCell cell;
                FormatCodes codes;
                fillCell(page, ItemRef{i, 0, o}, codes, cell);
                // Empty texts are dropped, or they would take a column and push their neighbours
                // to the right.
                if (cell.kind != FlatCell::Kind::Empty)
                    texts.push_back({band.objects[o].box.top, spanOf(band.objects[o], band).first + band.left,
                                     std::move(cell)});
            }
            std::stable_sort(texts.begin(), texts.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
            for (std::size_t t = 0; t < texts.size();) {
                std::vector<Placed*> line;
                // Measured from the first text of the line, not from the one before: tops 0, 3 and
                // 5 give a line with the first two and another with the third.
                for (const double top = texts[t].top; t < texts.size() && texts[t].top - top < kSameLine; ++t)
                    line.push_back(&texts[t]);
                // Columns are handed out from left to right below, so the texts must come in that
                // order.
                std::stable_sort(line.begin(), line.end(), [](const Placed* a, const Placed* b) { return a->left < b->left; });
                std::vector<FlatCell> cells;
                for (Placed* placed : line) {
                    // A column already used sends the text to the next free one: with columns at
                    // 0, 100 and 200, texts at 110 and 150 both belong to column 1, and the second
                    // goes to column 2. Columns skipped on the way stay as default cells.
                    const std::size_t column = std::max(columnAt(placed->left), cells.size());
                    cells.resize(column + 1);
                    cells[column] = std::move(placed->cell);
                }
                lines.push_back(std::move(cells));
            }
            return lines;
        }
    }
    return lines;
}

} // namespace kestros::reports

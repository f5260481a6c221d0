#pragma once

#include "reports/data/CellValue.h"
#include "reports/export/Exporter.h"
#include "reports/pages/PreparedReport.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestros::reports {

// One cell of a report seen as a table. A field printed alone keeps its type
// (numbers and dates stay numbers and dates, with the format they print in,
// written as a spreadsheet format code); anything else is the text as printed.
struct FlatCell {
    enum class Kind : std::uint8_t { Empty, Text, Number, Date, Time, DateTime };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;
    kestros::DateTime when;
    std::string formatCode; // "#,##0.00", "dd/mm/yyyy"; empty: the reader's default
};

// A prepared report as one flat table, for the spreadsheet exports: a column
// per text object of the master data band (left to right), titled by the page
// header text above it; a row per data row; the summary band's lines below.
// Page headers and footers, and the report title, are not repeated.
//
// Rows are handed out one at a time, so a million rows never sit in memory
// at once. Works on a report that finished preparing.
class FlatTable {
public:
    explicit FlatTable(const PreparedReport& report);

    std::size_t columnCount() const { return columns_.size(); }
    const std::vector<std::string>& titles() const { return titles_; }
    bool hasTitles() const;
    std::vector<double> columnWidths() const; // report units

    // The data rows of these pages (0-based), in order. Stops, and answers
    // false, when `progress` says so.
    bool forEachRow(std::span<const std::size_t> pages, const std::function<void(std::span<const FlatCell>)>& row,
                    ExportProgress* progress) const;

    // The summary band's lines, when it prints on one of these pages: each text
    // in the column its left edge falls in, or the next free one.
    std::vector<std::vector<FlatCell>> summary(std::span<const std::size_t> pages) const;

private:
    struct Column {
        std::uint16_t object = 0;
        double left = 0;
        double right = 0;
    };
    class FormatCodes;
    void findColumns();
    void findTitles();
    void fillCell(const PageContent& page, const ItemRef& item, FormatCodes& codes, FlatCell& cell) const;
    std::size_t columnAt(double left) const;

    const PreparedReport& report_;
    std::optional<std::uint16_t> master_; // band template index
    std::vector<Column> columns_;
    std::vector<std::string> titles_;
};

// The spreadsheet format code for a report's display format, for a number or
// a date; empty when the reader's default does.
std::string spreadsheetNumberFormat(const DisplayFormat& format);
std::string spreadsheetDateFormat(const DisplayFormat& format, FlatCell::Kind kind);

} // namespace kestros::reports

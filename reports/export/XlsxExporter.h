#pragma once

#include "reports/export/Exporter.h"

#include <algorithm>
#include <cstdint>

namespace kestros::reports {

// An .xlsx workbook holding the report as a flat table (see FlatTable): a
// bold row of column titles, a row per data row, the summary below after a
// blank row. Numbers are numeric cells and dates date cells, each shown in
// the format it prints in. The report's title goes into the workbook's
// properties and names the sheet. Rows past what a sheet holds go on to
// further sheets ("Extrato (2)" …), each with the titles again, and the
// export notes it. Written row by row, so memory stays flat.
class XlsxExporter final : public Exporter {
public:
    static constexpr std::uint32_t kRowsPerSheet = 1'048'576; // what a spreadsheet program opens

    // A sheet takes its titles and at least one row.
    explicit XlsxExporter(std::uint32_t rowsPerSheet = kRowsPerSheet)
        : rowsPerSheet_(std::clamp<std::uint32_t>(rowsPerSheet, 2, kRowsPerSheet)) {}

    ExportFormat format() const override { return ExportFormat::Spreadsheet; }
    QString title() const override { return QStringLiteral("Planilha Excel (xlsx)"); }
    QString fileSuffix() const override { return QStringLiteral("xlsx"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;

private:
    std::uint32_t rowsPerSheet_;
};

} // namespace kestros::reports

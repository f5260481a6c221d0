#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// An .xlsx workbook of one sheet holding the report as a flat table (see
// FlatTable): a bold row of column titles, a row per data row, the summary
// below after a blank row. Numbers are numeric cells and dates date cells,
// each shown in the format it prints in. The report's title goes into the
// workbook's properties. Written row by row, so memory stays flat.
class XlsxExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Spreadsheet; }
    QString title() const override { return QStringLiteral("Planilha Excel (xlsx)"); }
    QString fileSuffix() const override { return QStringLiteral("xlsx"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports

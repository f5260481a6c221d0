#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// The report as a spreadsheet in the XML of 2003 that spreadsheet programs
// still open: the same flat table as the xlsx export (see FlatTable), with
// numbers and dates typed and shown in their printed formats. Streamed row by
// row into the file.
class XmlSpreadsheetExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Xml; }
    QString title() const override { return QStringLiteral("Planilha XML"); }
    QString fileSuffix() const override { return QStringLiteral("xml"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports

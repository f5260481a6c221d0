#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// A PDF with real text (selectable, searchable) in embedded fonts, drawn by
// the page painter through QPdfWriter, one PDF page per report page.
class PdfExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Pdf; }
    QString title() const override { return QStringLiteral("Arquivo PDF"); }
    QString fileSuffix() const override { return QStringLiteral("pdf"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports

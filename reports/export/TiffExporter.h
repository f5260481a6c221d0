#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// One multi-page TIFF: every page in colour (RGB, LZW with the horizontal
// predictor) at the chosen resolution, each a page of its own with its number
// and the page count, as fax and archive viewers expect.
class TiffExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Tiff; }
    QString title() const override { return QStringLiteral("Imagem TIFF (várias páginas)"); }
    QString fileSuffix() const override { return QStringLiteral("tif"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports

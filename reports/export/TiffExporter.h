#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// One multi-page TIFF at the chosen resolution, each page a page of its own
// with its number and the page count, as fax and archive viewers expect.
// Pages are written the way a reader of document pages expects them: in
// black and white with CCITT Group 4, or in grey or colour with LZW or
// deflate (and the horizontal predictor), as ExportOptions::tiffCompression
// says; Group 4 turns every page black and white.
class TiffExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Tiff; }
    QString title() const override { return QStringLiteral("Imagem TIFF (várias páginas)"); }
    QString fileSuffix() const override { return QStringLiteral("tif"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

// The names the export dialog offers, in the order of TiffCompression.
QString tiffCompressionName(TiffCompression compression);

} // namespace kestros::reports

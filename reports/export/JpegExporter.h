#pragma once

#include "reports/export/PageImageFiles.h"

namespace kestros::reports {

// A JPEG per page (see PageImageFilesExporter), at a quality that keeps small
// text sharp.
class JpegExporter final : public PageImageFilesExporter {
public:
    ExportFormat format() const override { return ExportFormat::Jpeg; }
    QString title() const override { return QStringLiteral("Imagem JPEG (uma por página)"); }
    QString fileSuffix() const override { return QStringLiteral("jpg"); }

protected:
    const char* writerFormat() const override { return "jpeg"; }
    int quality() const override { return 90; }
};

} // namespace kestros::reports

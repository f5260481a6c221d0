/*
 * Gives the page image exporter what is particular to bitmaps: the format, its title, the file
 * suffix and the name the image writer knows it by.
 */
#pragma once

#include "reports/export/PageImageFiles.h"

namespace kestros::reports {

// A Windows bitmap per page (see PageImageFilesExporter).
class BmpExporter final : public PageImageFilesExporter {
public:
    ExportFormat format() const override { return ExportFormat::Bmp; }
    QString title() const override { return QStringLiteral("Imagem BMP (uma por página)"); }
    QString fileSuffix() const override { return QStringLiteral("bmp"); }

protected:
    const char* writerFormat() const override { return "bmp"; }
};

} // namespace kestros::reports

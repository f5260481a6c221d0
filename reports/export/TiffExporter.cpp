#include "reports/export/TiffExporter.h"

#include "reports/export/PageImage.h"
#include "reports/export/StagedFile.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"

#include <tiffio.h>

#include <memory>

namespace kestros::reports {
namespace {

struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffFile = std::unique_ptr<TIFF, TiffClose>;

void writePage(TIFF* tiff, const QImage& image, std::size_t number, std::size_t count, int dpi) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(count));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Kestros");
    for (std::uint32_t y = 0; y < height; ++y) {
        // libtiff reads the scanline; its signature wants it writable.
        if (TIFFWriteScanline(tiff, const_cast<uchar*>(image.constScanLine(static_cast<int>(y))), y, 0) < 0)
            throw ExportError("Não foi possível escrever a página " + std::to_string(number + 1) + " do TIFF.");
    }
    if (!TIFFWriteDirectory(tiff))
        throw ExportError("Não foi possível escrever a página " + std::to_string(number + 1) + " do TIFF.");
}

} // namespace

ExportResult TiffExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                 const TextMeasurer& measurer, ExportProgress* progress) const {
    checkImageDpi(options.dotsPerInch);
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    StagedFile file(options.fileName);
    {
        const TiffFile tiff(TIFFOpen(file.localPath().constData(), "w"));
        if (!tiff)
            throw ExportError("Não foi possível criar o arquivo " + options.fileName.toStdString() + ".");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            writePage(tiff.get(), pageImage(report, pages[i], options.dotsPerInch, measurer), i, pages.size(),
                      options.dotsPerInch);
            if (!goOn(progress, i + 1, pages.size()))
                return ExportResult::Cancelled;
        }
    }
    file.commit();
    return ExportResult::Written;
}

} // namespace kestros::reports

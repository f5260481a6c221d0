/*
 * Turns report pages into one TIFF. Each page is composed, its tone picks a pixel form, and it is
 * drawn and compressed into memory by a worker with its own DrawingTools; the finished strips are
 * then appended to a staged file, which takes the target's name once the TIFF is closed.
 */
#include "reports/export/TiffExporter.h"

#include "reports/engine/PageComposer.h"
#include "reports/engine/TextMeasurer.h"
#include "reports/export/ExportThreads.h"
#include "reports/export/PageImage.h"
#include "reports/export/PageTone.h"
#include "reports/export/StagedFile.h"
#include "reports/export/TiffPage.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"

#include <tiffio.h>

#include <memory>
#include <vector>

namespace kestros::reports {
namespace {

// unique_ptr skips its deleter for null, so a failed open never reaches TIFFClose.
struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffFile = std::unique_ptr<TIFF, TiffClose>;

// What each drawing thread keeps from page to page.
struct DrawingTools {
    std::unique_ptr<TextMeasurer> measurer;
    QImage canvas; // drawn into again for every page of the same form
};

EncodedPage encodedPage(const PreparedReport& report, std::size_t page, const ExportOptions& options,
                        DrawingTools& tools) {
    const PageItems items = composePage(report, page, *tools.measurer);
    // The form must be known before drawing, since it sets the canvas's pixel format. Under
    // Automatic, a black and white page becomes Bilevel, is drawn in 32-bit colour and then packed
    // to bits; a grey one is drawn in 8-bit grey and goes to LZW.
    const PageForm form = formOf(toneOf(report, items), options.tiffCompression);
    drawPageImage(report, items, options.dotsPerInch, drawnFormat(form), tools.canvas);
    return encodePage(tools.canvas, form, options.tiffCompression, page);
}

} // namespace

QString tiffCompressionName(TiffCompression compression) {
    switch (compression) {
    case TiffCompression::Automatic:
        // Leaves the switch for the return below it, which also gives the function a result after
        // the last case.
        break;
    case TiffCompression::Group4:
        return QStringLiteral("CCITT Grupo 4 (todas as páginas em preto e branco)");
    case TiffCompression::Deflate:
        return QStringLiteral("Deflate (páginas em tons de cinza ou em cores)");
    case TiffCompression::Lzw:
        return QStringLiteral("LZW (páginas em tons de cinza ou em cores)");
    }
    return QStringLiteral("Automática (CCITT Grupo 4 nas páginas em preto e branco, LZW nas demais)");
}

// Drawing and compressing are nearly all of a page's time: they run on
// several threads, and the file takes the compressed pages in order.
ExportResult TiffExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                     const TextMeasurer& measurer, ExportProgress* progress) const {
    checkImageDpi(options.dotsPerInch);
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    StagedFile file(options.fileName);
    {
        // The block ends the TIFF's life before commit(): closing flushes what libtiff still
        // holds, and Windows may refuse to rename an open file. On cancel or an exception the TIFF
        // likewise closes first, then the StagedFile removes the temporary file.
        const TiffFile tiff(TIFFOpen(file.localPath().constData(), "w"));
        if (!tiff)
            throw ExportError("Não foi possível criar o arquivo " + options.fileName.toStdString() + ".");
        const unsigned threads = exportThreads(options);
        const bool written = inOrderOnThreads<EncodedPage, DrawingTools>(
            pages.size(), threads, 2 * std::size_t{threads}, [&] { return DrawingTools{measurer.another(), {}}; },
            [&](std::size_t i, DrawingTools& tools) { return encodedPage(report, pages[i], options, tools); },
            [&](std::size_t i, EncodedPage& page) {
                // The number stored is the place in this export, not in the report: report indices
                // 4 to 6 become 0 to 2, with a count of 3.
                writeEncodedPage(tiff.get(), page, i, pages.size(), options.dotsPerInch);
                return goOn(progress, i + 1, pages.size());
            });
        if (!written)
            return ExportResult::Cancelled;
    }
    file.commit();
    return ExportResult::Written;
}

} // namespace kestros::reports

/*
 * Draws a report page into a QImage sized from the paper and the resolution; the overloads that
 * return an image end in drawPageImage. None of the drawing functions checks the resolution, so
 * callers run checkImageDpi first.
 */
#include "reports/export/PageImage.h"

#include "reports/engine/PageComposer.h"
#include "reports/model/ReportErrors.h"
#include "reports/model/Units.h"
#include "reports/output/ExportError.h"
#include "reports/pages/PreparedReport.h"
#include "reports/render/PagePainter.h"

#include <QPainter>

#include <cmath>

namespace kestros::reports {

void checkImageDpi(int dotsPerInch) {
    if (dotsPerInch < kMinImageDpi || dotsPerInch > kMaxImageDpi)
        throw ExportError("A resolução das imagens deve ficar entre " + std::to_string(kMinImageDpi) + " e " +
                          std::to_string(kMaxImageDpi) + " pontos por polegada.");
}

QImage pageImage(const PreparedReport& report, std::size_t pageIndex, int dotsPerInch, const TextMeasurer& measurer,
                 QImage::Format format) {
    return pageImage(report, composePage(report, pageIndex, measurer), dotsPerInch, format);
}

QImage pageImage(const PreparedReport& report, const PageItems& page, int dotsPerInch, QImage::Format format) {
    QImage image;
    drawPageImage(report, page, dotsPerInch, format, image);
    return image;
}

void drawPageImage(const PreparedReport& report, const PageItems& page, int dotsPerInch, QImage::Format format,
                   QImage& image) {
    const double scale = dotsPerInch / kUnitsPerInch;
    const QSize size(static_cast<int>(std::lround(report.paperWidth() * scale)),
                     static_cast<int>(std::lround(report.paperHeight() * scale)));
    // A new image is allocated only on a mismatch, and QImage reports a failed allocation by being
    // null.
    if (image.size() != size || image.format() != format) {
        image = QImage(size, format);
        if (image.isNull())
            throw ExportError("Não há memória para a imagem da página " + std::to_string(page.index + 1) + ".");
    }
    // Images store dots per metre: 300 dots per inch is 300 / 0.0254, rounded to 11811. It is set
    // on each call because a reused image may match in size and format yet carry another
    // resolution.
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage starts with undefined pixels and a reused one still shows the previous page, so
    // both need clearing.
    image.fill(Qt::white);
    QPainter painter(&image);
    useReportUnits(painter);
    PagePainter(report).paint(painter, page);
    painter.end();
}

} // namespace kestros::reports

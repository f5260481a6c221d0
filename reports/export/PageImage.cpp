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
    const double scale = dotsPerInch / kUnitsPerInch;
    QImage image(static_cast<int>(std::lround(report.paperWidth() * scale)),
                 static_cast<int>(std::lround(report.paperHeight() * scale)), format);
    if (image.isNull())
        throw ExportError("Não há memória para a imagem da página " + std::to_string(pageIndex + 1) + ".");
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    useReportUnits(painter);
    PagePainter(report).paint(painter, composePage(report, pageIndex, measurer));
    painter.end();
    return image;
}

} // namespace kestros::reports

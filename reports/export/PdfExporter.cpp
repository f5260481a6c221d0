#include "reports/export/PdfExporter.h"

#include "reports/engine/PageComposer.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"
#include "reports/pages/PreparedReport.h"
#include "reports/render/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kestros::reports {
namespace {

QPageLayout layoutOf(const PageSetup& page) {
    const QPageSize size(QSizeF(page.paperWidthMm(), page.paperHeightMm()), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

ExportResult PdfExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                        const TextMeasurer& measurer, ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    QSaveFile file(options.fileName);
    openForExport(file);
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Kestros"));
    writer.setTitle(options.title);
    writer.setPageLayout(layoutOf(report.page()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ExportError("Não foi possível escrever o PDF " + options.fileName.toStdString() + ".");
    const PagePainter pagePainter(report);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        useReportUnits(painter);
        pagePainter.paint(painter, composePage(report, pages[i], measurer));
        painter.restore();
        if (!goOn(progress, i + 1, pages.size())) {
            painter.end();
            file.cancelWriting();
            return ExportResult::Cancelled;
        }
    }
    painter.end();
    commitExport(file);
    return ExportResult::Written;
}

} // namespace kestros::reports

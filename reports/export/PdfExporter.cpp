#include "reports/export/PdfExporter.h"

#include "reports/engine/PageComposer.h"
#include "reports/engine/TextMeasurer.h"
#include "reports/export/ExportThreads.h"
#include "reports/export/PdfJoin.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"
#include "reports/pages/PreparedReport.h"
#include "reports/render/PagePainter.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>
#include <span>

namespace kestros::reports {
namespace {

// Fewer pages than this in a part, and what each part costs of its own (its
// fonts, its join) outweighs the thread it gets.
constexpr std::size_t kMinPagesPerPart = 16;

// Portrait whatever the report's orientation, because the width and height are passed as they are
// and landscape would swap them. ExactMatch keeps Qt from replacing the size with a similar
// standard one, and the empty margins put the origin at the paper's corner.
QPageLayout layoutOf(const PageSetup& page) {
    const QPageSize size(QSizeF(page.paperWidthMm(), page.paperHeightMm()), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// Draws `pages` into one PDF document on `device`; false when the tally
// stopped it first.
bool writePart(const PreparedReport& report, std::span<const std::size_t> pages, QFileDevice& device,
               const QString& title, const TextMeasurer& measurer, PageTally& tally) {
    {
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("Kestros"));
        writer.setTitle(title);
        writer.setPageLayout(layoutOf(report.page()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ExportError("Não foi possível escrever o PDF.");
        const PagePainter pagePainter(report);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            useReportUnits(painter);
            pagePainter.paint(painter, composePage(report, pages[i], measurer));
            painter.restore();
            if (!tally.pageDone())
                return false;
        }
        painter.end();
    }
    if (!device.flush() || device.error() != QFileDevice::NoError)
        throw ExportError("Não foi possível escrever o PDF: " + device.errorString().toStdString());
    return true;
}

std::unique_ptr<QTemporaryFile> partFile() {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kestros-XXXXXX.pdf"));
    if (!file->open())
        throw ExportError("Não foi possível criar um arquivo temporário para o PDF: " +
                          file->errorString().toStdString());
    return file;
}

} // namespace

// Qt's PDF writer draws one document on one thread, and compressing the pages
// is most of its time. So the pages are cut into runs, one per thread, each
// drawn into a document of its own, and the documents are joined after.
ExportResult PdfExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                    const TextMeasurer& measurer, ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    QSaveFile file(options.fileName);
    openForExport(file);
    const std::size_t parts =
        std::min<std::size_t>(exportThreads(options), std::max<std::size_t>(1, pages.size() / kMinPagesPerPart));
    const std::vector<Run> runs = evenRuns(pages.size(), parts);
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    for (std::size_t p = 0; p < runs.size(); ++p)
        files.push_back(partFile());
    std::vector<std::unique_ptr<PdfPart>> drawn(runs.size());
    const bool allDrawn = runOnThreads(runs.size(), pages.size(), progress, [&](std::size_t p, PageTally& tally) {
        const std::unique_ptr<TextMeasurer> own = measurer.another();
        if (writePart(report, std::span(pages).subspan(runs[p].begin, runs[p].end - runs[p].begin), *files[p],
                      options.title, *own, tally))
            drawn[p] = std::make_unique<PdfPart>(*files[p]);
    });
    if (!allDrawn ||
        !joinPdfParts(std::move(drawn), file, [&] { return goOn(progress, pages.size(), pages.size()); })) {
        file.cancelWriting();
        return ExportResult::Cancelled;
    }
    commitExport(file);
    return ExportResult::Written;
}

} // namespace kestros::reports

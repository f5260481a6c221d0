/*
 * Draws the chosen pages of a prepared report on a QPrinter, each composed just before it is
 * painted. choosePrinter() settles the device by name or by the system's default, and
 * printReport() then sets the paper, opens the job and paints page by page. Failures are thrown as
 * ReportError with a text for the user, while cancelling is an ordinary result.
 */
#include "reports/widgets/ReportPrinter.h"

#include "reports/engine/PageComposer.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"
#include "reports/pages/PreparedReport.h"
#include "reports/render/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kestros::reports {
namespace {

QPageLayout layoutOf(const PageSetup& page) {
    // The paper as the report has it, named when it has a name, so the
    // printer picks the right tray; the page is drawn from the paper's corner.
    const QPageSize size(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    // QPageLayout turns the size itself: 210 × 297 with Landscape gives a page 297 mm wide. The
    // width and height therefore go in unturned.
    return QPageLayout(size, page.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

void choosePrinter(QPrinter& printer, const std::string& name) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw ReportError("Nenhuma impressora está instalada.");
    // An empty name means the system's default printer, which may be missing even where printers
    // are installed.
    if (name.empty()) {
        const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
        if (standard.isNull())
            throw ReportError("Nenhuma impressora foi escolhida como padrão.");
        printer.setPrinterName(standard.printerName());
        return;
    }
    const QString wanted = QString::fromStdString(name);
    printer.setPrinterName(wanted);
    // setPrinterName() returns nothing, so the name is read back to learn whether the printer took
    // it.
    if (printer.printerName() != wanted)
        throw ReportError("A impressora " + name + " não existe.");
}

ExportResult printReport(const PreparedReport& report, QPrinter& printer, PageRange range,
                         const TextMeasurer& measurer, ExportProgress* progress) {
    const std::vector<std::size_t> pages = pagesToExport(report, range);
    // Full page and paper are set before the painter begins, since the paper of a page already
    // being painted cannot be changed.
    printer.setFullPage(true);
    if (!printer.setPageLayout(layoutOf(report.page())))
        throw ReportError("A impressora " + printer.printerName().toStdString() + " não aceita o papel do relatório.");
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError("Não foi possível imprimir em " + printer.printerName().toStdString() + ".");
    const PagePainter pagePainter(report);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is asked for only between pages:
        // three pages make two calls.
        if (i > 0 && !printer.newPage())
            throw ReportError("A impressora " + printer.printerName().toStdString() + " parou no meio da impressão.");
        // Saving and restoring around each page keeps the report's units from being applied on top
        // of those of the page before.
        painter.save();
        useReportUnits(painter);
        pagePainter.paint(painter, composePage(report, pages[i], measurer));
        painter.restore();
        // Progress is told after each page, so a cancel takes effect between pages, and after the
        // last one it still aborts the job.
        if (!goOn(progress, i + 1, pages.size())) {
            printer.abort();
            return ExportResult::Cancelled;
        }
    }
    // Ended explicitly because the destructor could not tell that closing the job failed.
    if (!painter.end())
        throw ReportError("A impressora " + printer.printerName().toStdString() + " recusou o trabalho.");
    return ExportResult::Written;
}

} // namespace kestros::reports

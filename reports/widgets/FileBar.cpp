/*
 * Puts the file actions on the preview's toolbar and runs their work as tasks of the window. An
 * action collects what it needs on the UI side, through dialogs and the session's settings, and
 * then hands runTask a function that holds its own copies or shared pointers, because the function
 * may still be working after the action has returned. Follow-up work hangs on the window's
 * taskFinished signal, through a helper object that serves one task. Exports meet in runExport,
 * whether they come through the options dialog or reuse the settings kept from the last one.
 */
#include "reports/widgets/FileBar.h"

#include "reports/engine/QtTextMeasurer.h"
#include "reports/pages/PreparedReportFile.h"
#include "reports/widgets/ExportFolder.h"
#include "reports/widgets/ExportOptionsDialog.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportPrinter.h"
#include "reports/widgets/ReportSession.h"

#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace kestros::reports {
namespace {

QAction* addAction(QToolBar& bar, const char* name, const char* caption, QStyle::StandardPixmap icon) {
    QAction* a = bar.addAction(bar.style()->standardIcon(icon), QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

QString reportName(const ReportSession& session) {
    const QString name = QString::fromStdString(session.layout().name).trimmed();
    return name.isEmpty() ? QStringLiteral("Relatório") : name;
}

} // namespace

FileBar::FileBar(PreviewWindow& window, QToolBar& bar) : QObject(&window), window_(window) {
    connect(addAction(bar, "BtImprimir", "Imprimir", QStyle::SP_FileDialogDetailedView), &QAction::triggered, this,
            &FileBar::print);
    connect(addAction(bar, "BtAbrir", "Abrir", QStyle::SP_DialogOpenButton), &QAction::triggered, this, &FileBar::open);
    connect(addAction(bar, "BtSalvar", "Salvar", QStyle::SP_DialogSaveButton), &QAction::triggered, this,
            &FileBar::save);

    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("MenuExportar"));
    for (const auto& e : window.session().exporters()) {
        QAction* a = menu->addAction(e->title() + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("Exportar_") + e->fileSuffix());
        // The action keeps the format, not the exporter; exportAs looks the exporter up again on
        // each click.
        const ExportFormat format = e->format();
        connect(a, &QAction::triggered, this, [this, format] { exportAs(format); });
    }
    auto* button = new QToolButton(&bar);
    button->setObjectName(QStringLiteral("BtExportar"));
    button->setText(QStringLiteral("Exportar"));
    button->setIcon(bar.style()->standardIcon(QStyle::SP_DriveFDIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    button->setEnabled(!menu->isEmpty());
    bar.addWidget(button);

    QAction* quick = addAction(bar, "BtExportacaoRapida", "PDF", QStyle::SP_ArrowDown);
    quick->setToolTip(QStringLiteral("Exportar para PDF com as últimas opções"));
    quick->setEnabled(window.session().exporter(ExportFormat::Pdf) != nullptr);
    connect(quick, &QAction::triggered, this, &FileBar::quickExport);
}

void FileBar::print() {
    // The shared pointer goes into the task, so the report stays alive even if the window shows
    // another one meanwhile.
    const std::shared_ptr<PreparedReport> report = window_.report();
    if (!report)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    try {
        // Comes before the dialog is made, which starts from this printer's settings; a failure
        // goes to the window and ends the print.
        choosePrinter(*printer, window_.session().printerName());
    } catch (const std::exception& e) {
        window_.reportError(e);
        return;
    }
    printer->setDocName(reportName(window_.session()));
    QPrintDialog dialog(printer.get(), &window_);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    // Whichever is larger, the pages present or the pages expected, bounds the range the user can
    // type; with none at all it is still 1 to 1.
    const int pages = static_cast<int>(std::max(report->pageCount(), report->expectedPageCount()));
    dialog.setMinMax(1, std::max(1, pages));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Left as it is, the range covers the whole report. The dialog's pages count from 1 like
    // PageRange, the window's from 0: with index 2 shown, the current page gives 3 to 3.
    PageRange range;
    if (printer->printRange() == QPrinter::PageRange)
        range = PageRange{static_cast<std::size_t>(printer->fromPage()), static_cast<std::size_t>(printer->toPage())};
    else if (printer->printRange() == QPrinter::CurrentPage)
        range = PageRange{window_.currentPage() + 1, window_.currentPage() + 1};
    // Only a task that did start may be followed up; otherwise the end of some other task would
    // count as this one's.
    if (window_.runTask(QStringLiteral("Imprimindo em %1...").arg(printer->printerName()),
                        [report, printer, range](ExportProgress& progress) {
                            // Made inside the task, so the measurer belongs to the thread that
                            // does the work.
                            const QtTextMeasurer measurer;
                            return printReport(*report, *printer, range, measurer, &progress);
                        }))
        issueWhenWritten(ReportIssue{true, {}});
}

void FileBar::issueWhenWritten(ReportIssue issue) {
    if (window_.showsFile())
        return; // a report read from a file was issued when it was made
    // The connection lives as long as this helper, so one finished task uses it up, written or
    // not; without it every later task would report this issue again. It is made after runTask has
    // returned, so it needs taskFinished to arrive later than that.
    auto* once = new QObject(this);
    connect(&window_, &PreviewWindow::taskFinished, once, [this, issue = std::move(issue), once](bool written) {
        // Deferred deletion, because the lambda now running belongs to the connection that goes
        // away with the object.
        once->deleteLater();
        if (written)
            window_.session().reportIssued(issue);
    });
}

void FileBar::open() {
    const QString file = QFileDialog::getOpenFileName(
        &window_, QStringLiteral("Abrir relatório preparado"), startingFolder(),
        QStringLiteral("Relatórios preparados (*.%1);;Todos os arquivos (*)").arg(QLatin1String(kPreparedFileSuffix)));
    if (file.isEmpty())
        return;
    rememberFolderOf(file);
    // The task fills the inner pointer and the slot below reads it; the outer one gives both the
    // same place to meet.
    auto loaded = std::make_shared<std::shared_ptr<PreparedReport>>();
    const bool started = window_.runTask(QStringLiteral("Abrindo %1...").arg(file), [loaded, file](ExportProgress&) {
        *loaded = loadPreparedReport(file);
        return ExportResult::Written;
    });
    if (!started)
        return;
    auto* once = new QObject(this);
    connect(&window_, &PreviewWindow::taskFinished, once, [this, loaded, once](bool written) {
        if (written && *loaded)
            window_.showPrepared(*loaded);
        once->deleteLater();
    });
}

void FileBar::save() {
    const std::shared_ptr<PreparedReport> report = window_.report();
    if (!report)
        return;
    QString file = QFileDialog::getSaveFileName(
        &window_, QStringLiteral("Salvar relatório preparado"),
        startingFolder() + QLatin1Char('/') + reportName(window_.session()) + QLatin1Char('.') +
            QLatin1String(kPreparedFileSuffix),
        QStringLiteral("Relatórios preparados (*.%1)").arg(QLatin1String(kPreparedFileSuffix)));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1Char('.') + QLatin1String(kPreparedFileSuffix), Qt::CaseInsensitive))
        file += QLatin1Char('.') + QLatin1String(kPreparedFileSuffix);
    rememberFolderOf(file);
    // Saving is not followed by issueWhenWritten: only printing and exporting count as issuing the
    // report.
    window_.runTask(QStringLiteral("Salvando %1...").arg(file), [report, file](ExportProgress& progress) {
        return savePreparedReport(*report, file, &progress);
    });
}

ExportOptions FileBar::startingOptions(const Exporter& exporter) const {
    // The last options win as a whole, file name and pages included, so the defaults below serve a
    // format's first export.
    const auto& last = window_.session().previewSettings().lastExport;
    if (const auto at = last.find(exporter.format()); at != last.end())
        return at->second;
    ExportOptions o;
    o.fileName = startingFolder() + QLatin1Char('/') + reportName(window_.session()) + QLatin1Char('.') +
                 exporter.fileSuffix();
    o.title = reportName(window_.session());
    return o;
}

void FileBar::exportAs(ExportFormat format) {
    const Exporter* exporter = window_.session().exporter(format);
    if (!exporter || !window_.report())
        return;
    ExportOptionsDialog dialog(*exporter, startingOptions(*exporter), window_.currentPage(),
                               std::max(window_.report()->pageCount(), window_.report()->expectedPageCount()),
                               &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ExportOptions options = dialog.options();
    // Kept before the export runs, so the choices are there next time even if it fails;
    // quickExport reads the PDF entry.
    window_.session().previewSettings().lastExport[format] = options;
    rememberFolderOf(options.fileName);
    runExport(*exporter, options);
}

void FileBar::quickExport() {
    const Exporter* pdf = window_.session().exporter(ExportFormat::Pdf);
    if (!pdf)
        return;
    const auto& last = window_.session().previewSettings().lastExport;
    // The entry also holds the file name and page range, so a quick export repeats those too.
    if (const auto at = last.find(ExportFormat::Pdf); at != last.end())
        runExport(*pdf, at->second);
    else
        exportAs(ExportFormat::Pdf); // the first time, the user says where
}

void FileBar::runExport(const Exporter& exporter, const ExportOptions& options) {
    const std::shared_ptr<PreparedReport> report = window_.report();
    if (!report)
        return;
    // The report and options are copied into the task, but the exporter is held by reference: it
    // comes from the session and must outlive the task.
    if (window_.runTask(QStringLiteral("Exportando para %1...").arg(options.fileName),
                        [report, &exporter, options](ExportProgress& progress) {
                            const QtTextMeasurer measurer;
                            return exporter.write(*report, options, measurer, &progress);
                        }))
        issueWhenWritten(ReportIssue{false, exporter.fileSuffix().toStdString()});
}

} // namespace kestros::reports

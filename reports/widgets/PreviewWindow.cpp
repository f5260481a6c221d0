/*
 * Ties a report that may still be growing on a worker thread to the widgets that show it. Pages
 * arrive through the feed, whose signal runs preparationNews(); that method reads the report
 * afresh and brings the page list, the view and the status line into step. Exports and other long
 * work go through the one BackgroundTask, which shares the progress bar and Cancel button with the
 * preparation and goes before it. Whatever replaces the report passes through setShown(), and work
 * is stopped before the report or the window goes.
 */
#include "reports/widgets/PreviewWindow.h"

#include "reports/engine/ReportPreparation.h"
#include "reports/model/ReportErrors.h"
#include "reports/widgets/FileBar.h"
#include "reports/widgets/FindBar.h"
#include "reports/widgets/NavigationBar.h"
#include "reports/widgets/PageListModel.h"
#include "reports/widgets/PageView.h"
#include "reports/widgets/PreparationFeed.h"
#include "reports/widgets/PreviewStatus.h"
#include "reports/widgets/ReportSession.h"
#include "reports/widgets/ToolsBar.h"
#include "reports/widgets/ZoomBar.h"

#include <QCloseEvent>
#include <QListView>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace kestros::reports {

// The order matters: the toolbars are handed this window, so the view, list, status line and task
// exist before buildToolbars(), which also needs the layout in place. The settings come last
// because they act on the view and the list.
PreviewWindow::PreviewWindow(ReportSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Visualização: ") + QString::fromStdString(session.layout().name));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(1000, 720);

    feed_ = new PreparationFeed(this);
    connect(feed_, &PreparationFeed::pagesChanged, this, &PreviewWindow::preparationNews);
    task_ = new BackgroundTask(this);

    view_ = new PageView(this);
    view_->setObjectName(QStringLiteral("PageView"));
    pages_ = new PageListModel(this);
    outline_ = new QListView(this);
    outline_->setObjectName(QStringLiteral("ListaPaginas"));
    outline_->setModel(pages_);
    outline_->setUniformItemSizes(true);
    outline_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(outline_, &QListView::clicked, this,
            [this](const QModelIndex& index) { goToPage(static_cast<std::size_t>(index.row())); });
    // Activation brings in the keyboard, such as Enter on a row, which sends no click.
    connect(outline_, &QListView::activated, this,
            [this](const QModelIndex& index) { goToPage(static_cast<std::size_t>(index.row())); });
    splitter_ = new QSplitter(this);
    splitter_->addWidget(outline_);
    splitter_->addWidget(view_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({140, 860});

    status_ = new PreviewStatus(this);
    connect(status_, &PreviewStatus::cancelRequested, this, [this] {
        // One Cancel button serves both kinds of work. A running task is cancelled first and the
        // preparation goes on; a second press, once the task has ended, reaches the preparation.
        if (task_->running())
            task_->cancel();
        else
            cancelPreparation();
    });
    connect(task_, &BackgroundTask::progressed, this,
            [this] { status_->showProgress(task_->what(), task_->done(), task_->total()); });
    connect(task_, &BackgroundTask::finished, this, [this](bool written, const QString& error) {
        status_->hideProgress();
        preparationNews(); // the preparation's progress shows again if it still runs
        // Said after the preparation's news, which clears the line once the
        // report is complete.
        if (error.isEmpty())
            status_->setMessage(!written                ? QStringLiteral("Cancelado.")
                                : task_->note().isEmpty() ? QStringLiteral("Pronto.")
                                                          : QStringLiteral("Pronto. ") + task_->note());
        else
            reportError(ReportError(error.toStdString()));
        // Emitted last, after success, cancelling and errors alike, so a listener finds the status
        // line already settled.
        emit taskFinished(written);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbars();
    layout->addWidget(splitter_, 1);
    layout->addWidget(status_);
    applySettings();
}

// Covers a window destroyed without being closed: the workers end while the members they report to
// still exist.
PreviewWindow::~PreviewWindow() { stopWork(); }

// Two rows, so every tool shows in a window of ordinary width: the file,
// zoom and other tools above, moving about and finding below.
void PreviewWindow::buildToolbars() {
    auto* top = new QToolBar(this);
    top->setObjectName(QStringLiteral("BarraFerramentas"));
    top->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    new FileBar(*this, *top);
    top->addSeparator();
    new ZoomBar(*this, *top);
    top->addSeparator();
    new ToolsBar(*this, *top);
    auto* second = new QToolBar(this);
    second->setObjectName(QStringLiteral("BarraNavegacao"));
    new NavigationBar(*this, *second);
    second->addSeparator();
    find_ = new FindBar(*this, *second);
    // The cast holds because the constructor installs a QVBoxLayout before calling this. The rows
    // are added before the splitter and so stand above it.
    auto* rows = static_cast<QVBoxLayout*>(layout());
    rows->addWidget(top);
    rows->addWidget(second);
}

void PreviewWindow::applySettings() {
    const PreviewSettings& s = session_.previewSettings();
    view_->setZoom(s.zoomMode, s.zoomPercent);
    setOutlineVisible(s.outlineVisible);
}

// Both workers are asked to stop before either is waited for, so they wind down side by side. The
// waits block the UI thread until both have ended. With nothing running it may be called again, as
// happens when a window is closed and then destroyed.
void PreviewWindow::stopWork() {
    task_->cancel();
    if (preparation_) {
        preparation_->cancel();
        preparation_->wait();
    }
    task_->wait();
}

void PreviewWindow::startPreparing() {
    // Compiled first: a layout that does not compile throws here and leaves
    // what is shown as it is.
    std::shared_ptr<PreparedReport> next = session_.startReport();
    // The earlier preparation, and any export of its pages, has ended before
    // the new one starts: one thread at a time feeds the feed and its observer.
    stopWork();
    preparation_.reset();
    feed_->setObserver(session_.pageObserver());
    // next is moved away here, so the report to show is fetched back from the preparation.
    preparation_ = std::make_unique<BackgroundPreparation>(std::move(next), feed_->sink());
    setShown(preparation_->report(), false);
}

// The task is waited for before the swap, so it does not run on across a change of report.
void PreviewWindow::showPrepared(std::shared_ptr<PreparedReport> report) {
    task_->cancel();
    task_->wait();
    preparation_.reset();
    setShown(std::move(report), true);
}

// Common end of startPreparing() and showPrepared(). The failure flag is cleared so that a failure
// of the new report is told too, and the page list is emptied so that no rows of the earlier
// report remain. The view has the new report before reportReplaced() goes out.
void PreviewWindow::setShown(std::shared_ptr<PreparedReport> report, bool fromFile) {
    report_ = std::move(report);
    showsFile_ = fromFile;
    failureShown_ = false;
    pages_->setPageCount(0);
    // The first page, when the worker already has it, shows at once.
    view_->setReport(report_, 0);
    emit reportReplaced();
    preparationNews();
}

bool PreviewWindow::preparing() const { return report_ && !report_->finished(); }

// Does nothing while a report from a file is shown, for then there is no preparation.
void PreviewWindow::cancelPreparation() {
    if (preparation_)
        preparation_->cancel();
}

std::size_t PreviewWindow::pageCount() const { return report_ ? report_->pageCount() : 0; }

std::size_t PreviewWindow::currentPage() const { return view_->page(); }

// A page not there yet is refused and nothing changes, neither the list's selection nor the
// position shown.
bool PreviewWindow::goToPage(std::size_t index) {
    if (!view_->setPage(index))
        return false;
    outline_->setCurrentIndex(pages_->index(static_cast<int>(index)));
    preparationNews();
    emit currentPageChanged(static_cast<int>(index));
    return true;
}

void PreviewWindow::setOutlineVisible(bool visible) { outline_->setVisible(visible); }

// isHidden() tells whether the list itself was hidden; isVisible() would also be false while the
// window is not yet on screen.
bool PreviewWindow::outlineVisible() const { return !outline_->isHidden(); }

// Works from the report's present state, not from what changed, so one call can stand for many new
// pages and repeated calls do no harm. The feed's last signal, after the end, brings the final
// count and state.
void PreviewWindow::preparationNews() {
    if (!report_)
        return;
    const std::size_t count = report_->pageCount();
    pages_->setPageCount(static_cast<int>(count));
    // When the report was set before its first page was ready, the view is still empty; the first
    // page is shown here as soon as there is one.
    if (!view_->showsPage() && count > 0) {
        view_->setPage(0);
        emit currentPageChanged(0);
    }
    const PreparationState state = report_->state();
    status_->setPosition(view_->page(), count, state == PreparationState::Preparing);
    // While a task runs the progress bar belongs to it, and the preparation's own progress stays
    // out.
    if (!task_->running()) {
        if (state == PreparationState::Preparing)
            status_->showProgress(QStringLiteral("Preparando o relatório..."), count, report_->expectedPageCount());
        else
            status_->hideProgress();
    }
    if (state == PreparationState::Cancelled)
        status_->setMessage(QStringLiteral("Preparação cancelada: o relatório ficou com %1 página(s).").arg(count));
    else if (state == PreparationState::Complete && !task_->running())
        status_->setMessage(QString());
    // This method also runs on every page turn, so the flag keeps one failure from being reported
    // again. It is set before the report, so that news arriving while the error is on screen finds
    // it already set.
    if (state == PreparationState::Failed && !failureShown_) {
        failureShown_ = true;
        status_->setMessage(QStringLiteral("A preparação falhou."));
        reportError(ReportError(report_->failure()));
    }
    emit pagesChanged();
}

bool PreviewWindow::runTask(const QString& what, BackgroundTask::Work work) {
    // Only one task runs at a time. A refused one is not queued: the user is told which work to
    // wait for, and the caller gets false.
    if (!task_->start(what, std::move(work))) {
        showStatus(QStringLiteral("Aguarde: ") + task_->what());
        return false;
    }
    // A total of 0 shows work of unknown length until the task's first progress signal.
    status_->showProgress(what, 0, 0);
    return true;
}

void PreviewWindow::showStatus(const QString& message) { status_->setMessage(message); }

void PreviewWindow::reportError(const std::exception& error) { session_.reportError(error); }

void PreviewWindow::closeEvent(QCloseEvent* event) {
    stopWork();
    QDialog::closeEvent(event);
}

// Escape comes in here without a close event, so the work is stopped here as well.
void PreviewWindow::reject() {
    stopWork();
    QDialog::reject();
}

} // namespace kestros::reports

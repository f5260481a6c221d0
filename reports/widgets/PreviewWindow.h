#pragma once

#include "reports/pages/PreparedReport.h"
#include "reports/widgets/BackgroundTask.h"

#include <QDialog>

#include <memory>

class QListView;
class QSplitter;
class QToolBar;

namespace kestros::reports {

class BackgroundPreparation;
class FindBar;
class PageListModel;
class PageView;
class PreparationFeed;
class PreviewStatus;
class ReportSession;

// The preview of a report: its pages, one at a time, while the rest is still
// being prepared behind them (the page count grows, a progress bar runs and
// the user may cancel), with the toolbars to print, open and save, export,
// zoom, find, list the pages, set up the page, set the preview's options,
// edit the layout and move between pages. Every action that takes long runs
// on a worker thread; every error goes to the session's error handler.
//
// Owns the preparation it shows (cancelled and waited for when the window
// goes); the session must outlive the window. UI thread only.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(ReportSession& session, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Discards what the window shows and prepares the session's report
    // again. Throws, keeping what was shown, when the report cannot start.
    void startPreparing();
    // Shows a report read from a file, in place of the prepared one.
    void showPrepared(std::shared_ptr<PreparedReport> report);

    ReportSession& session() { return session_; }
    std::shared_ptr<PreparedReport> report() const { return report_; }
    bool showsFile() const { return showsFile_; }
    bool preparing() const;
    void cancelPreparation();

    std::size_t pageCount() const;
    std::size_t currentPage() const; // 0-based
    bool goToPage(std::size_t index);
    PageView& view() { return *view_; }
    void setOutlineVisible(bool visible);
    bool outlineVisible() const;

    // Runs long work behind the window, its progress in the status bar;
    // false when other work is still running. Errors go to the session.
    bool runTask(const QString& what, BackgroundTask::Work work);
    BackgroundTask& task() { return *task_; }
    void showStatus(const QString& message);
    void reportError(const std::exception& error);

signals:
    void pagesChanged();          // the page count or the preparation's state
    void currentPageChanged(int); // 0-based
    void reportReplaced();        // a new preparation, or an opened file
    void taskFinished(bool written);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildToolbars();
    void preparationNews();
    void setShown(std::shared_ptr<PreparedReport> report, bool fromFile);
    void applySettings();
    void stopWork();

    ReportSession& session_;
    std::shared_ptr<PreparedReport> report_;
    bool showsFile_ = false;
    bool failureShown_ = false;
    PageView* view_ = nullptr;
    QListView* outline_ = nullptr;
    PageListModel* pages_ = nullptr;
    QSplitter* splitter_ = nullptr;
    PreviewStatus* status_ = nullptr;
    FindBar* find_ = nullptr;
    PreparationFeed* feed_ = nullptr;
    BackgroundTask* task_ = nullptr;
    // Last: the worker goes first, before the feed it talks to.
    std::unique_ptr<BackgroundPreparation> preparation_;
};

} // namespace kestros::reports

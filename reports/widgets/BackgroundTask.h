#pragma once

#include "reports/export/Exporter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kestros::reports {

// One long piece of work of the preview (an export, a save, a print) on a
// worker thread of its own, so the window stays responsive: its progress is
// read on the UI thread a few times a second, cancel() asks it to stop at the
// next page, and finished() is emitted on the UI thread at its end. One at a
// time. Destroying it cancels and waits for the work.
class BackgroundTask final : public QObject {
    Q_OBJECT
public:
    // The work: reports each page through the progress it is given, and
    // throws to fail (the message is the user's).
    using Work = std::function<ExportResult(ExportProgress& progress)>;

    explicit BackgroundTask(QObject* parent = nullptr);
    ~BackgroundTask() override;

    bool running() const { return worker_.joinable(); }
    // False, doing nothing, while another runs.
    bool start(QString what, Work work);
    void cancel() { worker_.request_stop(); }
    // Blocks until the work has ended (for closing windows).
    void wait();

    QString what() const { return what_; }
    std::size_t done() const { return done_; }
    std::size_t total() const { return total_; }
    // What the work noted for the user (ExportProgress::note); read after finished().
    QString note() const { return QString::fromStdString(note_); }

signals:
    void progressed();
    // error is empty unless the work failed.
    void finished(bool written, QString error);

private:
    class Progress;
    void poll();

    QString what_;
    std::jthread worker_;
    QTimer poll_;
    std::atomic<std::size_t> done_ = 0;
    std::atomic<std::size_t> total_ = 0;
    std::atomic<bool> ended_ = false;
    ExportResult result_ = ExportResult::Cancelled;
    std::string error_; // written by the worker before ended_
    std::string note_;  // likewise
};

} // namespace kestros::reports

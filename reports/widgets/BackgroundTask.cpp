/*
 * Runs one job on a worker thread and reports on it from the UI thread by polling. The worker
 * stores page counts through Progress and its outcome in members, then sets ended_; the next poll
 * sees that, joins the thread and emits finished.
 */
#include "reports/widgets/BackgroundTask.h"

namespace kestros::reports {

class BackgroundTask::Progress final : public ExportProgress {
public:
    Progress(BackgroundTask& task, std::stop_token stop) : task_(task), stop_(std::move(stop)) {}
    bool pageWritten(std::size_t done, std::size_t total) override {
        task_.done_ = done;
        task_.total_ = total;
        return !stop_.stop_requested();
    }
    void note(const std::string& message) override { task_.note_ = message; }

private:
    BackgroundTask& task_;
    std::stop_token stop_;
};

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &BackgroundTask::poll);
}

// The worker writes to members declared after worker_, which are destroyed before the jthread
// would join by itself, so it must end here.
BackgroundTask::~BackgroundTask() {
    cancel();
    wait();
}

bool BackgroundTask::start(QString what, Work work) {
    if (running())
        return false;
    what_ = std::move(what);
    done_ = 0;
    total_ = 0;
    ended_ = false;
    error_.clear();
    note_.clear();
    worker_ = std::jthread([this, work = std::move(work)](std::stop_token stop) {
        Progress progress(*this, std::move(stop));
        try {
            result_ = work(progress);
        } catch (const std::exception& e) {
            error_ = e.what();
        } catch (...) {
            error_ = "Erro desconhecido";
        }
        // Set last, so a poll that reads true finds the result, error and note already written.
        ended_ = true;
    });
    poll_.start();
    return true;
}

void BackgroundTask::wait() {
    if (worker_.joinable())
        worker_.join();
    poll_.stop();
}

void BackgroundTask::poll() {
    if (!ended_) {
        emit progressed();
        return;
    }
    // Joining first makes running() false, so a slot connected to finished can start the next job.
    wait();
    const bool written = error_.empty() && result_ == ExportResult::Written;
    emit finished(written, QString::fromStdString(error_));
}

} // namespace kestros::reports

#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kestros::host {

// Turns SIGTERM and SIGINT into a Qt signal delivered by the event loop, so
// the host can end the way a user ends it (its windows closed in their own
// order) instead of in the middle of whatever runs.
//
// The two signals are blocked in every thread and read from a signal file
// descriptor by the event loop: a handler would run on whichever thread the
// kernel picks, and a database engine thread interrupted in the middle of
// its own waiting leaves its locks in a state nothing recovers from. So
// block() must run first thing in main, before any thread exists; threads
// inherit the mask. One object per process, made after the QApplication.
// Linux only.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Blocks SIGTERM and SIGINT in the calling thread and all it starts later.
    static void block();

    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // SIGTERM or SIGINT arrived (the number is the signal's).
    void received(int signal);

private:
    void readPending();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace kestros::host

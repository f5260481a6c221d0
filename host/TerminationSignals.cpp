/*
 * Ties a signal descriptor to the event loop: the constructor opens it and sets a notifier on it,
 * and readPending() turns each record read into received().
 */
#include "host/TerminationSignals.h"

#include "data/platform/TerminationSignalSet.h"

#include <QSocketNotifier>

#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kestros::host {

void TerminationSignals::block() { platform::blockTerminationSignals(); }

TerminationSignals::TerminationSignals() {
    block();
    const sigset_t set = platform::terminationSignalSet();
    fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0)
        throw std::runtime_error("Não foi possível receber os sinais de encerramento");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    ::close(fd_);
}

void TerminationSignals::readPending() {
    signalfd_siginfo info{};
    // Drains what is pending; the descriptor is non-blocking, so an empty one makes read() fail
    // and ends the loop instead of stalling the UI.
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        emit received(static_cast<int>(info.ssi_signo));
}

} // namespace kestros::host

/*
 * Turns SIGINT and SIGTERM into the return value of wait(), which polls a signalfd together with
 * an eventfd written by interrupt().
 */
#include "webserver/StopSignals.h"

#include "data/fb/SignalShutdown.h"
#include "data/platform/TerminationSignalSet.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kestros::webserver {

StopSignals::StopSignals() {
    set_ = platform::terminationSignalSet();
    // Blocked before the signalfd is made, as a signal left unblocked would be delivered the usual
    // way. Threads started later inherit this mask.
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    signalFd_ = ::signalfd(-1, &set_, SFD_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || wakeFd_ < 0)
        throw std::runtime_error("não foi possível preparar o tratamento de SIGINT e SIGTERM");
    fb::keepAttachmentsOnSignals();
}

StopSignals::~StopSignals() {
    ::close(signalFd_);
    ::close(wakeFd_);
}

int StopSignals::wait() {
    for (;;) {
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        // Looked at first, so a signal wins when both descriptors are ready.
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                return static_cast<int>(info.ssi_signo);
        }
        if (fds[1].revents & POLLIN)
            return 0;
    }
}

void StopSignals::interrupt() {
    // wait() does not read this counter back, so one interrupt() also ends later waits.
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

} // namespace kestros::webserver

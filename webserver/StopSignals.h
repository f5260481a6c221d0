#pragma once

#include <csignal>

namespace kestros::webserver {

// SIGINT and SIGTERM, taken by the program itself so it can end its requests
// and exit cleanly. Firebird's client library installs handlers of its own
// for both, which shut down every attachment of the process and leave it
// running; so the signals are blocked on every thread (create this before any
// other thread starts) and read here instead, and a shutdown callback
// refuses the library's signal-driven shutdown should a signal reach it all
// the same. The library's shutdown at exit stays allowed.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Waits for SIGINT or SIGTERM and returns it; 0 when interrupt() came first.
    int wait();
    // Ends wait() from any thread.
    void interrupt();

private:
    int signalFd_ = -1;
    int wakeFd_ = -1;
    sigset_t set_;
};

} // namespace kestros::webserver

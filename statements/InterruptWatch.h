#pragma once

#include <atomic>
#include <stop_token>
#include <thread>

namespace kestros::statements {

// Turns SIGINT and SIGTERM into a stop request, so an interrupted run ends
// its statements in hand cleanly and still writes its summary, instead of
// dying with files half written.
//
// The two signals are blocked in every thread and taken by a thread of this
// object: a handler would run on whichever thread the kernel picks, the
// database engine's included. So block() must run first thing in main,
// before any thread exists; threads inherit the mask. POSIX only.
class InterruptWatch {
public:
    static void block();

    // Requests a stop on `source` at the first of the two signals; `told`
    // is called then, on the watching thread.
    InterruptWatch(std::stop_source source, void (*told)(int signal));
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool interrupted() const { return interrupted_; }

private:
    std::atomic<bool> interrupted_{false};
    std::jthread watcher_;
};

} // namespace kestros::statements

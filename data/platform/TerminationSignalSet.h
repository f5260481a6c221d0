#pragma once

#include <signal.h>

// The signals that ask a POSIX program to end, for the programs that end on
// them by themselves. POSIX only.
namespace kestros::platform {

// SIGTERM and SIGINT.
sigset_t terminationSignalSet();

// Blocks them in the calling thread and in every thread it starts later, so
// that they reach only the code that waits for them (signalfd, sigwait): a
// handler would run on whichever thread the kernel picks, a database engine's
// among them. Call first thing in main, before any thread exists. Throws
// std::runtime_error.
void blockTerminationSignals();

} // namespace kestros::platform

/*
 * Takes the blocked signals on a thread of its own and passes the first one on as a stop request.
 */
#include "statements/InterruptWatch.h"

#include "data/platform/TerminationSignalSet.h"

#include <csignal>
#include <ctime>

namespace kestros::statements {

void InterruptWatch::block() { platform::blockTerminationSignals(); }

InterruptWatch::InterruptWatch(std::stop_source source, void (*told)(int signal)) {
    watcher_ = std::jthread([this, source, told](std::stop_token end) mutable {
        const sigset_t set = platform::terminationSignalSet();
        // Woken now and then to see whether the run is over.
        const timespec wait{0, 200'000'000};
        while (!end.stop_requested()) {
            const int signal = ::sigtimedwait(&set, nullptr, &wait);
            // A timeout returns -1 and lands here too, so the loop looks at its own stop token
            // about every 0.2 seconds.
            if (signal != SIGINT && signal != SIGTERM)
                continue;
            // A second Ctrl+C is taken and dropped.
            if (!interrupted_.exchange(true)) {
                source.request_stop();
                if (told)
                    told(signal);
            }
        }
    });
}

} // namespace kestros::statements

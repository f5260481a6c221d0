#include "statements/InterruptWatch.h"

#include <csignal>
#include <ctime>
#include <pthread.h>
#include <stdexcept>

namespace kestros::statements {
namespace {

sigset_t interruptions() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void InterruptWatch::block() {
    const sigset_t set = interruptions();
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        throw std::runtime_error("Não foi possível bloquear os sinais de interrupção");
}

InterruptWatch::InterruptWatch(std::stop_source source, void (*told)(int signal)) {
    watcher_ = std::jthread([this, source, told](std::stop_token end) mutable {
        const sigset_t set = interruptions();
        // Woken now and then to see whether the run is over.
        const timespec wait{0, 200'000'000};
        while (!end.stop_requested()) {
            const int signal = ::sigtimedwait(&set, nullptr, &wait);
            if (signal != SIGINT && signal != SIGTERM)
                continue;
            if (!interrupted_.exchange(true)) {
                source.request_stop();
                if (told)
                    told(signal);
            }
        }
    });
}

} // namespace kestros::statements

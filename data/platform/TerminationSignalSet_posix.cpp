#include "data/platform/TerminationSignalSet.h"

#include <pthread.h>
#include <stdexcept>

namespace kestros::platform {

sigset_t terminationSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void blockTerminationSignals() {
    const sigset_t set = terminationSignalSet();
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        throw std::runtime_error("Não foi possível bloquear os sinais de encerramento");
}

} // namespace kestros::platform

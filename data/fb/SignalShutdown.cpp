#include "data/fb/SignalShutdown.h"

#include "data/fb/DatabaseError.h"
#include "data/fb/FbClient.h"

#include <ibase.h>

#include <mutex>

namespace kestros::fb {
namespace {

// Asked before the library shuts down: a non-zero answer refuses that shutdown.
int refuseSignalShutdown(const int reason, const int /*mask*/, void* /*arg*/) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void keepAttachmentsOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status{};
        if (client().shutdownCallback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr) != 0)
            throw DatabaseError("Não foi possível registrar o aviso de encerramento da biblioteca do Firebird",
                                static_cast<std::intptr_t>(status[1]), 0, {});
    });
}

} // namespace kestros::fb

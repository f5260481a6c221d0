#include "host/HostEvents.h"

#include "module/ModuleAbi.h"

namespace kestros::host {

HostEvents& HostEvents::instance() {
    static HostEvents events;
    return events;
}

} // namespace kestros::host

// The call-backs a module looks up by name in the running executable. They are
// exported from qnv-host (ENABLE_EXPORTS) with default visibility.
KESTROS_ABI_EXPORT void SetLibOpen(std::int32_t instance) { emit kestros::host::HostEvents::instance().libOpened(instance); }

KESTROS_ABI_EXPORT void ResetLibOpen(std::int32_t instance) {
    emit kestros::host::HostEvents::instance().libClosed(instance);
}

KESTROS_ABI_EXPORT void EnabledL1(bool enabled) { emit kestros::host::HostEvents::instance().enabledL1(enabled); }

/*
 * Plays the host's side of the call-backs: each exported function passes its name and argument to
 * one recorder, which adds the state of the module window at that moment and appends the entry to
 * a list the tests read.
 */
#include "RecordedHostCalls.h"

#include "module/ModuleAbi.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"

namespace kestros::test {
namespace {

void record(const char* name, std::int64_t argument) {
    HostCall call{name, argument, false, {}, false};
    // With no window at the time of the call, the title stays empty and both flags stay false.
    if (TFormPrincipal* w = currentModuleWindow()) {
        call.windowExists = true;
        call.windowTitle = w->windowTitle().toStdString();
        call.mainDatabaseConnected = w->AIBQNV().connected();
    }
    recordedHostCalls().push_back(call);
}

} // namespace

std::vector<HostCall>& recordedHostCalls() {
    static std::vector<HostCall> calls;
    return calls;
}

} // namespace kestros::test

// Exported from the test program, where the module looks them up by name.
KESTROS_ABI_EXPORT void SetLibOpen(std::int32_t instance) { kestros::test::record("SetLibOpen", instance); }
KESTROS_ABI_EXPORT void ResetLibOpen(std::int32_t instance) { kestros::test::record("ResetLibOpen", instance); }
KESTROS_ABI_EXPORT void EnabledL1(bool enabled) { kestros::test::record("EnabledL1", enabled ? 1 : 0); }

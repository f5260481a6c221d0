#include "module/HostCallbacks.h"

#include "data/platform/PlatformPaths.h"
#include "module/ModuleAbi.h"

#include <cstring>

namespace kestros::hostcall {
namespace {

template <typename Fn>
Fn lookUp(const char* name) noexcept {
    void* symbol = platform::findSymbolInRunningExecutable(name);
    // Object and function pointers have the same size on every platform we build for.
    static_assert(sizeof(Fn) == sizeof(void*));
    Fn fn = nullptr;
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

template <typename Fn, typename Arg>
void call(const char* name, Arg arg) noexcept {
    try {
        if (Fn fn = lookUp<Fn>(name))
            fn(arg);
    } catch (...) {
        // What the host does with the news is its own business; the module goes on.
    }
}

} // namespace

void setLibOpen(std::int32_t instance) noexcept { call<abi::SetLibOpenFn>(abi::kSetLibOpen, instance); }

void resetLibOpen(std::int32_t instance) noexcept { call<abi::ResetLibOpenFn>(abi::kResetLibOpen, instance); }

void enabledL1(bool enabled) noexcept { call<abi::EnabledL1Fn>(abi::kEnabledL1, enabled); }

} // namespace kestros::hostcall

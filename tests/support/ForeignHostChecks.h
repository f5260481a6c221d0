#pragma once

// What our hosts that are no Qt programs (tests/host/glib-host on Linux,
// tests/windows/win32-host on Windows) share: the host's three call-backs,
// which record the order they came in, and one printed line per check.
// Included by the one source file of each host, which it gives the exports.
#include "module/ModuleAbi.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#define KESTROS_HOST_CALLBACK extern "C" __declspec(dllexport)
#else
#define KESTROS_HOST_CALLBACK extern "C" __attribute__((visibility("default")))
#endif

namespace kestros::test::foreignhost {

inline std::vector<std::string> calls; // the call-backs, in the order they came
inline int failures = 0;

inline void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FALHOU", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

inline std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

inline std::string call(const char* name, std::int32_t argument) {
    return std::string(name) + "(" + std::to_string(argument) + ")";
}

template <typename Fn, typename LookUp>
Fn exportedFunction(LookUp& lookUp, const char* name) {
    void* found = lookUp(name);
    check(found != nullptr, std::string("exporta ") + name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof found);
    std::memcpy(&fn, &found, sizeof fn);
    return fn;
}

// The six exports, each found by `lookUp` (a name to an address: dlsym,
// GetProcAddress), and the answers of the four descriptive ones. False when
// one is missing.
template <typename LookUp>
bool checkExports(LookUp lookUp, abi::CallProcFn& callProc, abi::NewPositionFn& newPosition) {
    const auto categoryIcon = exportedFunction<abi::CategoryIconFn>(lookUp, abi::kCategoryIcon);
    const auto selectIcon = exportedFunction<abi::SelectIconFn>(lookUp, abi::kSelectIcon);
    const auto category = exportedFunction<abi::CategoryFn>(lookUp, abi::kCategory);
    const auto description = exportedFunction<abi::DescriptionFn>(lookUp, abi::kDescription);
    newPosition = exportedFunction<abi::NewPositionFn>(lookUp, abi::kNewPosition);
    callProc = exportedFunction<abi::CallProcFn>(lookUp, abi::kCallProc);
    if (failures != 0)
        return false;
    check(categoryIcon() == 3, "CategoryIcon dá 3");
    check(selectIcon() == 38, "SelectIcon dá 38");
    check(std::u16string(category()) == u"Financeiro", "Category dá \"Financeiro\"");
    check(std::u16string(description()) == u"Kestros", "Description dá \"Kestros\"");
    return true;
}

} // namespace kestros::test::foreignhost

// Looked up by name in the host's executable by the module.
KESTROS_HOST_CALLBACK void SetLibOpen(std::int32_t instance) {
    kestros::test::foreignhost::calls.push_back(kestros::test::foreignhost::call("SetLibOpen", instance));
}
KESTROS_HOST_CALLBACK void ResetLibOpen(std::int32_t instance) {
    kestros::test::foreignhost::calls.push_back(kestros::test::foreignhost::call("ResetLibOpen", instance));
}
KESTROS_HOST_CALLBACK void EnabledL1(bool enabled) {
    kestros::test::foreignhost::calls.push_back(kestros::test::foreignhost::call("EnabledL1", enabled ? 1 : 0));
}

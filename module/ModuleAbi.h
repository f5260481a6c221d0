#pragma once

#include <cstdint>

// The binary face between a host application and a module library: the names
// and C signatures of the module's six exports and of the host's three
// call-backs. Header only, so the host and its tests share it without linking
// anything of the module. docs/module-abi.md describes the contract.
namespace kestros::abi {

// Exported by the module library.
using CategoryIconFn = std::int32_t (*)();
using SelectIconFn = std::int32_t (*)();
using CategoryFn = const char16_t* (*)();    // UTF-16, NUL-terminated, owned by the module
using DescriptionFn = const char16_t* (*)(); // the same
using NewPositionFn = void (*)();
using CallProcFn = void (*)(const char* caption, std::uintptr_t parentWindow, std::int32_t instance,
                            std::int32_t reserved, const char* databaseName, const char* userName,
                            const char* password, const char* reserved2);

inline constexpr const char* kCategoryIcon = "CategoryIcon";
inline constexpr const char* kSelectIcon = "SelectIcon";
inline constexpr const char* kCategory = "Category";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kNewPosition = "NewPosition";
inline constexpr const char* kCallProc = "CallProc";

// Exported by the host's executable.
using SetLibOpenFn = void (*)(std::int32_t instance);
using ResetLibOpenFn = void (*)(std::int32_t instance);
using EnabledL1Fn = void (*)(bool enabled);

inline constexpr const char* kSetLibOpen = "SetLibOpen";
inline constexpr const char* kResetLibOpen = "ResetLibOpen";
inline constexpr const char* kEnabledL1 = "EnabledL1";

// A Qt host in the same process can read the database the module's window is
// on from this dynamic property of that window (a QString), kept current
// across centre switches; a host that shows it watches its changes.
inline constexpr const char* kWindowDatabaseProperty = "databaseName";

} // namespace kestros::abi

#if defined(_WIN32)
#define KESTROS_ABI_EXPORT extern "C" __declspec(dllexport)
#else
#define KESTROS_ABI_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#include "data/platform/PlatformPaths.h"

#include <optional>
#include <string>
#include <system_error>

#include <windows.h>

namespace kestros::platform {
namespace {

// Read as UTF-16 so a folder name outside the ANSI code page survives.
std::optional<std::filesystem::path> envPath(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0)
            return std::nullopt; // unset or empty: both mean "no override"
        if (n < value.size()) {
            value.resize(n);
            return std::filesystem::path(value);
        }
        value.resize(n); // n is the size needed, terminator included
    }
}

} // namespace

std::filesystem::path iniFilePath() {
    return std::filesystem::path(L"C:\\QNV\\Bin\\QNV.ini");
}

std::filesystem::path hostExecutableDir() {
    if (auto dir = envPath(L"QNV_HOST_DIR"))
        return *dir;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            throw std::filesystem::filesystem_error(
                "não foi possível achar o executável em uso",
                std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
        }
        // A full buffer means the name was cut short; there is no way to ask
        // for the length, so grow and try again.
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

void* findSymbolInRunningExecutable(const char* name) {
    if (name == nullptr)
        return nullptr;
    const HMODULE self = ::GetModuleHandleW(nullptr);
    if (self == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(self, name));
}

std::filesystem::path userSettingsRoot() {
    return {};
}

} // namespace kestros::platform

#include "data/platform/PlatformPaths.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace kestros::platform {
namespace {

// An empty variable counts as unset, so `VAR= program` clears an override.
std::optional<std::filesystem::path> envPath(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0')
        return std::nullopt;
    return std::filesystem::path(v);
}

std::filesystem::path homeDir() {
    if (auto home = envPath("HOME"))
        return *home;
    // Services started without a login environment have no HOME.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return {};
}

} // namespace

std::filesystem::path iniFilePath() {
    if (auto ini = envPath("QNV_INI"))
        return *ini;
    const std::filesystem::path root = envPath("QNV_HOME").value_or(homeDir() / "QNV");
    return root / "Bin" / "QNV.ini";
}

std::filesystem::path hostExecutableDir() {
    if (auto dir = envPath("QNV_HOST_DIR"))
        return *dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

void* findSymbolInRunningExecutable(const char* name) {
    if (name == nullptr)
        return nullptr;
    void* self = ::dlopen(nullptr, RTLD_LAZY);
    if (self == nullptr)
        return nullptr;
    void* symbol = ::dlsym(self, name);
    // The executable stays loaded after the handle goes, so the address does too.
    ::dlclose(self);
    return symbol;
}

std::filesystem::path userSettingsRoot() {
    // XDG says a relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (auto config = envPath("XDG_CONFIG_HOME"); config && config->is_absolute())
        return *config / "QNV";
    return homeDir() / ".config" / "QNV";
}

} // namespace kestros::platform

#pragma once

#include <filesystem>

// Where the host keeps things. The host is a Windows program with fixed places;
// on POSIX each of them has a stand-in, and environment variables can point
// them elsewhere (tests, our own host). docs/platform.md lists the mapping.
namespace kestros::platform {

// Windows: C:\QNV\Bin\QNV.ini. POSIX: $QNV_INI, else $QNV_HOME/Bin/QNV.ini,
// with QNV_HOME defaulting to $HOME/QNV.
std::filesystem::path iniFilePath();

// The folder of the running executable, where the cache folder and the error
// log go; $QNV_HOST_DIR overrides it on every system. Throws
// std::filesystem::filesystem_error when the executable cannot be found.
std::filesystem::path hostExecutableDir();

// A symbol exported by the running executable, or nullptr. On POSIX the
// executable must export its symbols (-rdynamic, ENABLE_EXPORTS) with default
// visibility for them to be found.
void* findSymbolInRunningExecutable(const char* name);

// POSIX: $XDG_CONFIG_HOME/QNV, else $HOME/.config/QNV, standing in for the
// per-user registry hive. Windows: an empty path (the registry is used there).
std::filesystem::path userSettingsRoot();

} // namespace kestros::platform

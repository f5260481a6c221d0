#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace kestros::test {

// Points the host's fixed places (the INI file, the executable's folder with its
// cache folder and error log) and the user's settings (XDG_CONFIG_HOME) at a
// temporary folder for one test, and puts the environment back afterwards.
class HostEnvironment {
public:
    HostEnvironment();
    ~HostEnvironment();
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

    std::filesystem::path iniPath() const { return dir_ / "QNV.ini"; }
    std::filesystem::path hostDir() const { return dir_ / "host"; }
    std::filesystem::path cacheDir() const { return hostDir() / "TempData"; }
    std::filesystem::path userSettingsDir() const { return dir_ / "user"; } // XDG_CONFIG_HOME
    // Writes the INI file with the given "key=value" lines under [General].
    void writeIni(const std::string& generalSectionLines) const;
    void removeIni() const;

private:
    TempDir dir_;
    std::string savedIni_, savedHost_, savedConfig_;
    bool hadIni_ = false, hadHost_ = false, hadConfig_ = false;
};

} // namespace kestros::test

#pragma once

#include "schema/DemoData.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestros::test {

// The demo databases (a support database and the centres BORVEX, NORTE and
// LITORAL with data up to today), made once per test program and shared by
// its tests, which only read them.
const demo::DemoSet& demoWorld();
const demo::DemoCentre& demoCentre(const std::string& name);

// A host's places for one test: a settings file and the host folder (cache
// folder and error log), with QNV_INI and QNV_HOST_DIR pointing at them for
// the test's life, and the user's own settings (XDG_CONFIG_HOME, where the
// grid's columns are remembered) in a folder of the test's. By default the settings name the demo support database and
// nothing else, so "StoreDefault" takes its default.
class HostPlace {
public:
    HostPlace();
    ~HostPlace();
    HostPlace(const HostPlace&) = delete;
    HostPlace& operator=(const HostPlace&) = delete;

    // Rewrites section "General" with these keys (DBSuporte is added when absent),
    // and section "Host" with the demo's password.
    void writeSettings(std::map<std::string, std::string> general);
    // The snapshots our host writes at its start, from BORVEX and the support database.
    void writeHostSnapshots() const;
    // Replaces a snapshot by the rows of a statement on a database.
    void writeSnapshot(const std::string& fileName, const std::string& database, const std::string& sql) const;

    std::filesystem::path hostDir() const { return dir_ / "host"; }
    std::filesystem::path cacheFolder() const { return hostDir() / "TempData"; }
    std::filesystem::path errorLog() const { return hostDir() / "QNVError.log"; }
    std::filesystem::path settingsFile() const { return dir_ / "QNV.ini"; }
    std::filesystem::path userSettings() const { return dir_ / "user"; }

private:
    TempDir dir_;
    std::optional<std::string> savedConfig_;
};

// First column of the first row of a statement run on a demo database, read
// straight through Firebird: the tests' independent view of the data.
std::int64_t countOf(const std::string& database, const std::string& sql);
double numberOf(const std::string& database, const std::string& sql);
std::vector<std::string> textsOf(const std::string& database, const std::string& sql);
// Runs one statement on a demo database and commits it.
void executeOn(const std::string& database, const std::string& sql);

std::string readFileBytes(const std::filesystem::path& file);

} // namespace kestros::test

/*
 * Saves three environment variables, points them into a temporary folder, and restores them on
 * destruction. The variables belong to the whole process, so overlapping instances must end in
 * reverse order of creation.
 */
#include "support/HostEnvironment.h"

#include "data/platform/Utf8Path.h"
#include "support/Environment.h"

#include <cstdlib>
#include <fstream>

namespace kestros::test {
namespace {

// The result tells a variable set to an empty text from one not set at all, which restore() has to
// remove.
bool save(const char* name, std::string& into) {
    const char* v = std::getenv(name);
    if (v)
        into = v;
    return v != nullptr;
}

void restore(const char* name, bool had, const std::string& value) {
    if (had)
        setEnv(name, value);
    else
        unsetEnv(name);
}

} // namespace

HostEnvironment::HostEnvironment() {
    hadIni_ = save("QNV_INI", savedIni_);
    hadHost_ = save("QNV_HOST_DIR", savedHost_);
    hadConfig_ = save("XDG_CONFIG_HOME", savedConfig_);
    // Only the host folder is created; the INI file is absent until writeIni().
    std::filesystem::create_directories(hostDir());
    setEnv("QNV_INI", platform::utf8FromPath(iniPath()));
    setEnv("QNV_HOST_DIR", platform::utf8FromPath(hostDir()));
    setEnv("XDG_CONFIG_HOME", platform::utf8FromPath(userSettingsDir()));
}

HostEnvironment::~HostEnvironment() {
    restore("QNV_INI", hadIni_, savedIni_);
    restore("QNV_HOST_DIR", hadHost_, savedHost_);
    restore("XDG_CONFIG_HOME", hadConfig_, savedConfig_);
}

void HostEnvironment::writeIni(const std::string& generalSectionLines) const {
    // Binary mode keeps the line ends as given, and the temporary stream closes the file before
    // the function returns.
    std::ofstream(iniPath(), std::ios::binary | std::ios::trunc) << "[General]\r\n" << generalSectionLines;
}

void HostEnvironment::removeIni() const { std::filesystem::remove(iniPath()); }

} // namespace kestros::test

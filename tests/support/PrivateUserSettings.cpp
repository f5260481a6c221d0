// Every test program gets a user settings folder of its own before anything
// reads one. Otherwise tests running side by side read what another wrote, and
// what the person running them has: file dialogs' history, the remembered
// export folder, the grid's column record. A test that needs a particular
// folder still sets XDG_CONFIG_HOME itself.
//
// Compiled into each test program (an interface source of the test support
// library), so it runs even though no test names it.
#ifndef _WIN32

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateUserSettings {
public:
    PrivateUserSettings() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestros-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return; // the tests then share the user's folder, as they would without this
        dir_ = pattern;
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    }
    ~PrivateUserSettings() {
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }
    PrivateUserSettings(const PrivateUserSettings&) = delete;
    PrivateUserSettings& operator=(const PrivateUserSettings&) = delete;

private:
    std::filesystem::path dir_;
};

const PrivateUserSettings settings;

} // namespace

#endif

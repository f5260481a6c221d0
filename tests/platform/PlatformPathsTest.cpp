/*
 * Checks where the program looks for its host directory, ini file and user settings, and how it
 * finds a symbol in the running executable. The path tests change environment variables through
 * PlatformEnv::set(), and the fixture's destructor restores them. They change a variable and ask
 * again within one test, so the path functions must read the environment on each call and not
 * remember an earlier answer. On Windows the ini path is fixed; elsewhere it follows an order of
 * variables.
 */
#include "data/platform/PlatformPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#define KESTROS_TEST_EXPORT __declspec(dllexport)
#else
#define KESTROS_TEST_EXPORT __attribute__((visibility("default")))
#endif

// Looked up by name through the running executable, as the host's own entry
// points are; the test target is linked with its symbols exported.
extern "C" KESTROS_TEST_EXPORT int kestros_platform_test_marker() {
    // An unusual value, so that the caller can tell it reached this function and not merely some
    // non-null address.
    return 4711;
}

namespace kestros {
namespace {

// Sets variables for one test and puts back what was there before, so the
// tests neither depend on nor leak into the environment they were started in.
class PlatformEnv : public ::testing::Test {
protected:
    // Restoring runs backwards because a variable set twice has two entries. For QNV_HOST_DIR the
    // later entry holds "/srv/qnv/host" and the earlier one the value from before the test, which
    // must be put back last.
    ~PlatformEnv() override {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            put(it->first, it->second);
    }

    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // The text is copied before put() runs, since changing the environment may invalidate the
        // pointer from getenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        put(name, value);
    }

private:
    static void put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
        // On Windows an empty value removes the variable, so empty and unset are the same state
        // there.
        _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PlatformEnv, HostDirOverrideWinsAndAnEmptyOneDoesNot) {
    set("QNV_HOST_DIR", "/srv/qnv/host");
    EXPECT_EQ(platform::hostExecutableDir(), std::filesystem::path("/srv/qnv/host"));

    set("QNV_HOST_DIR", "");
    // With the override empty, the answer must be the directory of this test binary, recognised by
    // its file name. Renaming the test target breaks this check.
    const auto dir = platform::hostExecutableDir();
#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(dir / "platform_tests.exe")) << dir;
#else
    EXPECT_TRUE(std::filesystem::exists(dir / "platform_tests")) << dir;
#endif
}

TEST(Platform, FindsSymbolsExportedByTheExecutable) {
    void* found = platform::findSymbolInRunningExecutable("kestros_platform_test_marker");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(found)(), 4711);

    EXPECT_EQ(platform::findSymbolInRunningExecutable("kestros_no_such_symbol_anywhere"), nullptr);
    EXPECT_EQ(platform::findSymbolInRunningExecutable(nullptr), nullptr);
}

#ifdef _WIN32

TEST_F(PlatformEnv, WindowsUsesTheFixedPlacesWhateverTheEnvironment) {
    set("QNV_INI", "D:\\elsewhere.ini");
    EXPECT_EQ(platform::iniFilePath(), std::filesystem::path(L"C:\\QNV\\Bin\\QNV.ini"));
    EXPECT_TRUE(platform::userSettingsRoot().empty());
}

#else

// Each step disables the variable that won before, and an empty value counts as unset. QNV_HOME is
// the QNV directory itself, whereas HOME gets a QNV directory added below it.
TEST_F(PlatformEnv, IniPathComesFromQnvIniThenQnvHomeThenHome) {
    set("HOME", "/home/ana");
    set("QNV_HOME", "/opt/qnv");
    set("QNV_INI", "/etc/qnv/custom.ini");
    EXPECT_EQ(platform::iniFilePath(), std::filesystem::path("/etc/qnv/custom.ini"));

    set("QNV_INI", "");
    EXPECT_EQ(platform::iniFilePath(), std::filesystem::path("/opt/qnv/Bin/QNV.ini"));

    set("QNV_INI", std::nullopt);
    set("QNV_HOME", "");
    EXPECT_EQ(platform::iniFilePath(), std::filesystem::path("/home/ana/QNV/Bin/QNV.ini"));

    set("QNV_HOME", std::nullopt);
    EXPECT_EQ(platform::iniFilePath(), std::filesystem::path("/home/ana/QNV/Bin/QNV.ini"));
}

TEST_F(PlatformEnv, UserSettingsFollowXdgConfigHome) {
    set("HOME", "/home/ana");
    set("XDG_CONFIG_HOME", "/data/config");
    EXPECT_EQ(platform::userSettingsRoot(), std::filesystem::path("/data/config/QNV"));

    // Empty or relative values are not valid per XDG and fall back to ~/.config.
    for (const char* ignored : {"", "relative/config"}) {
        set("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(platform::userSettingsRoot(), std::filesystem::path("/home/ana/.config/QNV")) << ignored;
    }
    set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(platform::userSettingsRoot(), std::filesystem::path("/home/ana/.config/QNV"));
}

#endif

} // namespace
} // namespace kestros

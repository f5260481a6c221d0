// The host's status bar names the database the module window is on, and
// follows the window when it moves to another centre's database.
#include "host/HostWindow.h"

#include "module/ModuleAbi.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace kestros::host {
namespace {

TEST(HostStatusBar, FollowsTheDatabaseTheModuleWindowIsOn) {
    HostOptions options;
    options.userName = QStringLiteral("SYSDBA");
    options.mainDatabase = QStringLiteral("/dados/kestros_borvex.fdb");
    HostWindow host(options, {});
    const auto* shown = host.findChild<QLabel*>(QStringLiteral("LBanco"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("SYSDBA @ /dados/kestros_borvex.fdb"));

    // What the module's window does when the user picks another centre.
    auto* moduleWindow = new QWidget(host.moduleArea());
    moduleWindow->setProperty(abi::kWindowDatabaseProperty, QStringLiteral("/dados/kestros_norte.fdb"));
    EXPECT_EQ(shown->text(), QStringLiteral("SYSDBA @ /dados/kestros_norte.fdb"));
    moduleWindow->setProperty("outra", 1);
    EXPECT_EQ(shown->text(), QStringLiteral("SYSDBA @ /dados/kestros_norte.fdb"));
}

} // namespace
} // namespace kestros::host

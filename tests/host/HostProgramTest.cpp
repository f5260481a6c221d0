// qnv-host as a user starts it: settings file, demo databases, the Kestros
// module in its modules folder, opened from the command line.
#include "ModuleTestWorld.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QImage>

#include <gtest/gtest.h>

namespace kestros {
namespace {

struct ScreenshotCase {
    const char* name;
    bool databaseExists; // otherwise the module shows its start-up error in a message box
};

class HostScreenshot : public ::testing::TestWithParam<ScreenshotCase> {};

// --screenshot --quit ends the run on its own, whether the module opened or
// is waiting in a message box for a user nobody is.
TEST_P(HostScreenshot, OpensTheModuleFromTheCommandLineSavesAScreenshotAndQuits) {
    test::HostPlace place;
    const QString shot = QString::fromStdString((place.hostDir() / "window.png").string());
    const std::string database = GetParam().databaseExists ? test::demoCentre("BORVEX").database
                                                           : (place.hostDir() / "missing.fdb").string();
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KESTROS_HOST_PATH),
               {QStringLiteral("--database"), QString::fromStdString(database), QStringLiteral("--password"),
                QStringLiteral("masterkey"), QStringLiteral("--open"), QStringLiteral("kestros"),
                QStringLiteral("--screenshot"), shot, QStringLiteral("--quit")});
    ASSERT_TRUE(host.waitForFinished(60000)) << "qnv-host did not finish";
    const QString out = QString::fromLocal8Bit(host.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), shot) << err.toStdString();

    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1180, 720));
    if (!GetParam().databaseExists)
        return;
    // The host wrote its snapshots, and the module refreshed the bank accounts.
    for (const char* file : {"seg00.data", "seg01.data", "seg02.data", "seg05.data", "seg07.data", "seg13.data"})
        EXPECT_TRUE(std::filesystem::exists(place.cacheFolder() / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(place.errorLog()));
}

INSTANTIATE_TEST_SUITE_P(Runs, HostScreenshot,
                         ::testing::Values(ScreenshotCase{"OnTheDemoDatabase", true},
                                           ScreenshotCase{"WithAStartUpMessageUp", false}),
                         [](const ::testing::TestParamInfo<ScreenshotCase>& p) { return std::string(p.param.name); });

TEST(HostProgram, PrintsItsUsageWithoutADisplay) {
    for (const char* option : {"--help", "-h"}) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No platform the QApplication could start on.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(KESTROS_HOST_PATH), {QString::fromLatin1(option)});
        ASSERT_TRUE(host.waitForFinished(20000));
        const QString out = QString::fromUtf8(host.readAllStandardOutput());
        EXPECT_EQ(host.exitCode(), 0) << option;
        EXPECT_TRUE(out.startsWith(QStringLiteral("uso: qnv-host "))) << out.toStdString();
        for (const char* documented : {"--database", "--open", "--click", "--screenshot", "--quit", "--help"})
            EXPECT_TRUE(out.contains(QString::fromLatin1(documented))) << documented;
        EXPECT_EQ(host.readAllStandardError().toStdString(), "");
    }
}

} // namespace
} // namespace kestros

// qnv-host as a user starts it: settings file, demo databases, the Kestros
// module in its modules folder, opened from the command line.
#include "ModuleTestWorld.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QImage>

#include <gtest/gtest.h>

namespace kestros {
namespace {

TEST(HostProgram, OpensTheModuleFromTheCommandLineAndSavesAScreenshot) {
    test::HostPlace place;
    const QString shot = QString::fromStdString((place.hostDir() / "window.png").string());
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KESTROS_HOST_PATH),
               {QStringLiteral("--database"), QString::fromStdString(test::demoCentre("BORVEX").database),
                QStringLiteral("--password"), QStringLiteral("masterkey"), QStringLiteral("--open"),
                QStringLiteral("kestros"), QStringLiteral("--screenshot"), shot, QStringLiteral("--quit")});
    ASSERT_TRUE(host.waitForFinished(60000)) << "qnv-host did not finish";
    const QString out = QString::fromLocal8Bit(host.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), shot) << err.toStdString();

    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1180, 720));
    // The host wrote its snapshots, and the module refreshed the bank accounts.
    for (const char* file : {"seg00.data", "seg01.data", "seg02.data", "seg05.data", "seg07.data", "seg13.data"})
        EXPECT_TRUE(std::filesystem::exists(place.cacheFolder() / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(place.errorLog()));
}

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

TEST(HostProgram, AStartUpErrorDoesNotHoldTheScreenshotAndQuitBack) {
    test::HostPlace place;
    const QString shot = QString::fromStdString((place.hostDir() / "window.png").string());
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    // The module reports the missing database in a message box, which waits for a user.
    host.start(QStringLiteral(KESTROS_HOST_PATH),
               {QStringLiteral("--database"), QString::fromStdString((place.hostDir() / "missing.fdb").string()),
                QStringLiteral("--open"), QStringLiteral("Kestros"), QStringLiteral("--screenshot"), shot,
                QStringLiteral("--quit")});
    ASSERT_TRUE(host.waitForFinished(60000)) << "qnv-host waited for the message box";
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(host.readAllStandardOutput()).trimmed(), shot);
    EXPECT_FALSE(QImage(shot).isNull());
}

} // namespace
} // namespace kestros

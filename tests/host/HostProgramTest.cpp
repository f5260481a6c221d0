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

} // namespace
} // namespace kestros

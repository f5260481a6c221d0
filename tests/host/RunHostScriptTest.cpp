// scripts/run-host.sh as a user runs it without a display: the demo
// databases, the host's configuration (its own only when none is there), the
// local and the multi-tier way, and the screenshot it leaves.
#include "ModuleTestWorld.h"
#include "support/LoopbackPort.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kestros {
namespace {

// The source folder macro has to expand to a string literal, because it is joined to the rest of
// the path at compile time.
const QString kScript = QStringLiteral(KESTROS_SOURCE_DIR "/scripts/run-host.sh");

struct ScriptRun {
    // Stays negative for a run that did not end normally, so a check for 0 cannot pass by
    // accident.
    int exitCode = -1;
    QString out;
    QString err;
};

ScriptRun runScript(const QStringList& arguments) {
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QNV_INI", "QNV_HOME", "QNV_HOST_DIR", "FIREBIRD_LOCK"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The window remembers its grid's columns per user when it closes: not this user's.
    const test::TempDir user;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(user.path().string()));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"),
                 QStringList{kScript, QStringLiteral("--build"), QStringLiteral(KESTROS_BUILD_DIR)} + arguments);
    ScriptRun run;
    if (!script.waitForFinished(180000)) {
        script.kill();
        script.waitForFinished(5000);
    }
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.out = QString::fromUtf8(script.readAllStandardOutput());
    run.err = QString::fromUtf8(script.readAllStandardError());
    return run;
}

// Pixels of the grid's row texts: blue for credits, red for debits. The
// area lies between the grid's titles and the balance bar.
struct Ink {
    int blue = 0;
    int red = 0;
};

// Counts strongly blue and strongly red pixels in the middle band of the screenshot. Pure blue (0,
// 0, 255) counts as blue; white fails the limit on red and black the one on blue, so background
// and plain text add nothing.
Ink ledgerInk(const QImage& shot) {
    Ink ink;
    // Skips 90 pixel rows at the top and 130 at the bottom. An image 220 pixels high or less has
    // no rows left and gives zero for both colours.
    for (int y = 90; y < shot.height() - 130; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The condition is a bool, added as 0 or 1.
            ink.blue += c.blue() >= 200 && c.red() <= 110 && c.green() <= 110;
            ink.red += c.red() >= 200 && c.green() <= 90 && c.blue() <= 90;
        }
    return ink;
}

// A file that cannot be opened gives an empty text, so a missing file shows up as a failed content
// check in the tests.
QString readText(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(RunHostScript, MultiTierServesTheWindowThroughTheWebServerAndStopsIt) {
    test::TempDir data;
    const ScriptRun run = runScript({QStringLiteral("--data"), QString::fromStdString(data.path().string()),
                               QStringLiteral("--multi-tier")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::filesystem::path ini = data / "qnv" / "Bin" / "QNV-multitier.ini";
    EXPECT_TRUE(run.err.contains(QString::fromStdString(ini.string()))) << "says which configuration it used";

    const QString settings = readText(ini);
    EXPECT_TRUE(settings.contains(QStringLiteral("WebServerActive=1"))) << settings.toStdString();
    const QRegularExpressionMatch url =
        QRegularExpression(QStringLiteral("URLBase=http://127\\.0\\.0\\.1:(\\d+)")).match(settings);
    ASSERT_TRUE(url.hasMatch()) << settings.toStdString();
    EXPECT_FALSE(test::somethingListensOn(url.captured(1).toInt())) << "the web server stopped with the window";
    // The module asked the web server for the ledger: its log has the request.
    const QString log = readText(data / "qnv" / "webserver.log");
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("POST /iqnvwebserver.dll/sql 200 .*kestros_borvex\\.fdb"))))
        << log.toStdString();

    const QString shot = run.out.trimmed().split(QLatin1Char('\n')).last();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << shot.toStdString();
    // The window opens on today's ledger; which colours it shows depends on
    // the entries the demo made for today (a Sunday has but a few).
    const std::string borvex = (data / "databases" / "kestros_borvex.fdb").string();
    const auto todays = [&borvex](const char* sign) {
        return test::countOf(borvex, std::string("select count(*) from kestros where DATA = current_date and VALOR ") +
                                         sign + " 0");
    };
    const std::int64_t credits = todays(">"), debits = todays("<");
    ASSERT_GT(credits + debits, 0) << "the demo has entries on the day it is made";
    const Ink ink = ledgerInk(image);
    if (credits > 0) {
        EXPECT_GT(ink.blue, 100) << "credit rows in the grid";
    }
    if (debits > 0) {
        EXPECT_GT(ink.red, 100) << "debit rows in the grid";
    }
}

// Puts a configuration in place before the script runs, then checks that the script names it,
// leaves it unchanged and opens the window on it.
TEST(RunHostScript, LeavesAConfigurationTheUserEditedAsItIs) {
    test::TempDir data;
    const std::filesystem::path bin = data / "qnv" / "Bin";
    std::filesystem::create_directories(bin);
    const std::string databases = (data / "databases").string();
    // The accented comment and the CRLF line ends make a rewrite visible: a tool that loaded and
    // saved the settings would hardly give back the same bytes.
    const std::string edited = "; editado à mão\r\n[General]\r\nStoreDefault=NORTE\r\nDBSuporte=" + databases +
                               "/suporte.fdb\r\nWebServerActive=0\r\n\r\n[Host]\r\nMainDatabase=" + databases +
                               "/kestros_norte.fdb\r\nPassword=masterkey\r\n";
    {
        // The block closes the file, and so flushes it, before the script starts.
        QFile f(QString::fromStdString((bin / "QNV.ini").string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(edited));
    }
    const ScriptRun run = runScript({QStringLiteral("--data"), QString::fromStdString(data.path().string())});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Both sides are whole texts, and the file is read without line end translation, so a changed
    // CR would fail too.
    EXPECT_EQ(readText(bin / "QNV.ini").toStdString(), edited);
    EXPECT_TRUE(run.err.contains(QString::fromStdString((bin / "QNV.ini").string()))) << run.err.toStdString();
    EXPECT_FALSE(std::filesystem::exists(bin / "QNV-multitier.ini"));
    // The host ran on the user's settings: NORTE's ledger of today.
    const QImage image(run.out.trimmed().split(QLatin1Char('\n')).last());
    ASSERT_FALSE(image.isNull()) << run.out.toStdString();
    // The two colours are added up, so a ledger of credits alone or debits alone is enough.
    EXPECT_GT(ledgerInk(image).blue + ledgerInk(image).red, 100);
}

TEST(RunHostScript, HelpPrintsTheUsageAndNothingElse) {
    const ScriptRun run = runScript({QStringLiteral("--help")});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // Splitting leaves an empty last piece after the final line break, which counts here as well.
    ASSERT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Abre o qnv-host"))) << lines.first().toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--multi-tier")));
    // Together with the check of the first line this pins both ends of the usage text, so nothing
    // may follow it.
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("sai.\n"))) << run.out.toStdString();
    // Only the usage: no line of the script's own code.
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("set ")) || line.startsWith(QStringLiteral("#!")) ||
                     line.contains(QStringLiteral("$(")))
            << line.toStdString();
}

} // namespace
} // namespace kestros
